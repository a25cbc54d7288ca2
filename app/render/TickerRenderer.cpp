/*
 * Keeps one active renderer, a marquee, a pager or a pair of wings, and passes it content, mode
 * and pause state. configure compares the new settings with the old ones and either rebuilds
 * everything, adjusts the active renderer or exchanges marquee and pager. The items, the interlude
 * and the pause flag are kept here too, so that a replacement can be brought up to date at once.
 * Before the first configure nothing is active and update only stores the items.
 */
#include "app/render/TickerRenderer.h"

#include "app/render/TickerStyle.h"
#include "platform/layers/BasicAnimation.h"
#include "platform/layers/MediaClock.h"
#include "platform/layers/Transaction.h"
#include "platform/layers/Visibility.h"

namespace corvane {

namespace {

const std::string fadeKey = "fade";

std::shared_ptr<RenderCache> makeCache(const TextRasterizer& text, double scale, double height) {
    return std::make_shared<RenderCache>(scale, height, text);
}

// Fades `to` in and `from` out together; `completion` runs once `from` has gone.
void crossfade(const LayerPtr& from, const LayerPtr& to, std::function<void()> completion) {
    Transaction transaction;
    transaction.setAnimationDuration(TickerRenderer::crossfadeDuration);
    // `from` is held weakly: its own fade keeps this completion alive.
    transaction.setCompletion([weak = std::weak_ptr(from), completion = std::move(completion)] {
        if (const auto layer = weak.lock())
            layer->removeFromSuperlayer();
        // Runs even when `from` has already gone, so the caller's clean-up does not depend on the
        // layer.
        completion();
    });
    // The opacity of `to` itself is not touched here; it must already be the value to keep after
    // the fade.
    to->addAnimation(BasicAnimation("opacity", 0.0, 1.0, TickerRenderer::crossfadeDuration), fadeKey);
    from->setOpacity(0); // fades by the transaction's implicit animation
}

} // namespace

// The first cache is provisional: it keeps m_renders non-null until rebuild makes one for the
// configured scale and height.
TickerRenderer::TickerRenderer(const TextRasterizer& text, TimerService& timers)
    : m_text(text)
    , m_timers(timers)
    , m_layer(Layer::make())
    , m_renders(makeCache(text, initialScale, initialHeight))
    , m_retiring(std::make_shared<Retiring>()) {}

TickerRenderer::~TickerRenderer() = default;

// Null when another renderer or none is active, as with the two accessors below, so callers can
// test the three in turn.
MarqueeRenderer* TickerRenderer::marquee() const {
    const auto* marquee = std::get_if<std::shared_ptr<MarqueeRenderer>>(&m_active);
    return marquee ? marquee->get() : nullptr;
}

PagerRenderer* TickerRenderer::pager() const {
    const auto* pager = std::get_if<std::unique_ptr<PagerRenderer>>(&m_active);
    return pager ? pager->get() : nullptr;
}

WingsRenderer* TickerRenderer::wings() const {
    const auto* wings = std::get_if<std::unique_ptr<WingsRenderer>>(&m_active);
    return wings ? wings->get() : nullptr;
}

// The scale is copied now, so m_renders has to be replaced before this is called; a measure made
// earlier keeps the old scale. The rasteriser is held by reference.
PagerRenderer::Measure TickerRenderer::measure() const {
    return [&text = m_text, scale = m_renders->scale()](const TextLine& line) {
        return text.width(line, scale);
    };
}

// Turns the settings into a marquee or a pager mode. Scrolling needs a line layout and a speed
// above 0; at speed 0, or on wings, it becomes the first item held still. The mode beside a true
// marquee flag is not used.
TickerRenderer::Presentation TickerRenderer::map(const Configuration& configuration) {
    const bool line = configuration.layout.is<Configuration::Layout::Line>();
    switch (configuration.mode) {
    case TickerMode::scroll:
        if (line && configuration.speed > 0)
            return {true, PagerRenderer::Mode::still()};
        return {false, PagerRenderer::Mode::still()};
    case TickerMode::page:
        return {false, PagerRenderer::Mode::page(configuration.pageInterval)};
    case TickerMode::pinned:
        return {false, PagerRenderer::Mode::pinned(configuration.pinnedID)};
    }
    return {false, PagerRenderer::Mode::still()};
}

void TickerRenderer::configure(const Configuration& configuration) {
    if (m_configuration == configuration)
        return;
    // The new settings are stored before anything is built, because rebuild and makePager read
    // m_configuration.
    const auto old = std::exchange(m_configuration, configuration);
    // These settings are fixed when the renderers or their cache are made, so changing one takes
    // new objects. The first configuration has no old one and comes this way too.
    if (!old || old->layout != configuration.layout || old->scale != configuration.scale ||
        old->alignment != configuration.alignment ||
        old->allowsCompactText != configuration.allowsCompactText ||
        old->showsDetail != configuration.showsDetail) {
        rebuild();
        return;
    }

    // Only the mode, speed, page interval or pinned item changed.
    const Presentation wanted = map(configuration);
    const auto* line = configuration.layout.as<Configuration::Layout::Line>();
    // The layout is unchanged here, so the line's rectangle is still the one in use, and an
    // exchange can keep the present cache.
    if (auto* marquee = this->marquee(); marquee && line) {
        if (wanted.marquee)
            marquee->setSpeed(configuration.speed);
        else
            switchToPager(wanted.mode, line->rect);
    } else if (auto* pager = this->pager(); pager && line) {
        if (wanted.marquee)
            switchToMarquee(configuration.speed, line->rect);
        else
            pager->setMode(wanted.mode);
    } else if (auto* wings = this->wings();
               wings && configuration.layout.is<Configuration::Layout::Wings>()) {
        wings->setMode(wanted.mode);
    } else {
        // Covers an active renderer that does not match the layout, or none at all.
        rebuild();
    }
}

// Removes the active renderer at once, without fades. Marquees in m_retiring are not touched; the
// completion of their crossfade tears them down.
void TickerRenderer::tearDownActive() {
    Transaction::withoutActions([&] {
        if (auto* marquee = this->marquee()) {
            marquee->tearDown();
            marquee->container()->removeFromSuperlayer();
        } else if (auto* pager = this->pager()) {
            pager->tearDown();
            pager->container()->removeFromSuperlayer();
        } else if (auto* wings = this->wings()) {
            wings->tearDown();
            wings->left().container()->removeFromSuperlayer();
            wings->right().container()->removeFromSuperlayer();
        }
    });
    m_active = std::monostate{};
    // A filled start still owed belongs to the marquee that has just gone.
    m_needsFilledStart = false;
}

void TickerRenderer::addContainer(const LayerPtr& container, Point origin) {
    Transaction::withoutActions([&] {
        container->setPosition(origin);
        m_layer->addSublayer(container);
    });
}

void TickerRenderer::rebuild() {
    tearDownActive();
    if (!m_configuration)
        return;
    const Configuration& configuration = *m_configuration;
    const Presentation wanted = map(configuration);
    if (const auto* wings = configuration.layout.as<Configuration::Layout::Wings>()) {
        // Made before the renderers, which take m_renders and a measure at its scale. Both wings
        // share this cache, at the left wing's height.
        m_renders = makeCache(m_text, configuration.scale, wings->left.height());
        auto made =
            std::make_unique<WingsRenderer>(wings->left.standardized().size, wings->right.standardized().size,
                                            wanted.mode, m_renders, measure(), m_timers);
        addContainer(made->left().container(), wings->left.standardized().origin);
        addContainer(made->right().container(), wings->right.standardized().origin);
        // The interlude goes in before the content, since choosing an item depends on it. The
        // empty pulse list keeps items that are merely shown again from being animated as changed.
        made->setInterlude(m_interlude);
        made->update(m_items, {});
        m_active = std::move(made);
    } else {
        // Relies on a layout that is not Wings being a Line; the pointer is not checked.
        const Rect rect = configuration.layout.as<Configuration::Layout::Line>()->rect.standardized();
        m_renders = makeCache(m_text, configuration.scale, rect.height());
        if (wanted.marquee) {
            auto made = makeMarquee(rect, configuration.speed);
            startFilled(*made);
            m_active = std::move(made);
        } else {
            auto made = makePager(wanted.mode, rect);
            made->setInterlude(m_interlude);
            made->update(m_items, {});
            m_active = std::move(made);
        }
    }
    // A new pager starts unpaused and may have set its timer during update, so the stored pause
    // state has to be applied last.
    applyPause();
}

// Shared ownership lets a marquee outlive its place in m_active while it fades out. It draws
// through the current m_renders, so a caller that needs another scale or height must replace the
// cache first.
std::shared_ptr<MarqueeRenderer> TickerRenderer::makeMarquee(const Rect& rect, double speed) {
    auto made =
        std::make_shared<MarqueeRenderer>(rect.size, speed, m_renders, m_timers, TickerStyle::slack(m_text));
    addContainer(made->container(), rect.origin);
    return made;
}

std::unique_ptr<PagerRenderer> TickerRenderer::makePager(const PagerRenderer::Mode& mode, const Rect& rect) {
    const bool compact = m_configuration && m_configuration->allowsCompactText;
    // Lists the texts from longest to shortest, as the pager takes the first that fits. For the
    // label ABC and the value 12 the full line is followed by "ABC  12" and then "12"; without
    // compact text only the full line is tried. The flag is copied, so changing it takes a new
    // pager.
    PagerRenderer::Candidates candidates = [compact](const TickerItem& item) {
        std::vector<TextLine> texts{item.text.line};
        if (compact) {
            texts.push_back({{item.text.label + "  ", TextSegment::Emphasis::primary},
                             {item.text.value, TextSegment::Emphasis::primary}});
            texts.push_back({{item.text.value, TextSegment::Emphasis::primary}});
        }
        return texts;
    };
    auto made = std::make_unique<PagerRenderer>(
        rect.size, mode, m_renders, true,
        m_configuration ? m_configuration->alignment : PagerRenderer::Alignment::centre,
        m_configuration && m_configuration->showsDetail, std::move(candidates), measure(), m_timers);
    addContainer(made->container(), rect.origin);
    return made;
}

void TickerRenderer::startFilled(MarqueeRenderer& marquee) {
    // Without items there is nothing to start from, so the start stays owed and update makes good
    // on it when items arrive.
    if (m_items.empty()) {
        m_needsFilledStart = true;
        return;
    }
    m_needsFilledStart = false;
    // The items must be in place before start names one of them by id.
    marquee.update(m_items, {}, m_interlude, false);
    marquee.start(m_items.front().id, filledStartX, false);
}

void TickerRenderer::switchToPager(const PagerRenderer::Mode& mode, const Rect& rect) {
    // A copy of the pointer, so the marquee stays alive when m_active is given the pager.
    std::shared_ptr<MarqueeRenderer> old = std::get<std::shared_ptr<MarqueeRenderer>>(m_active);
    auto made = makePager(mode, rect);
    made->setInterlude(m_interlude);
    made->update(m_items, {});
    // The marquee keeps moving under the fade and goes when it ends.
    m_retiring->push_back(old);
    crossfade(old->container(), made->container(),
              [retiring = std::weak_ptr(m_retiring), marquee = std::weak_ptr(old)] {
                  // Both are held weakly: if this renderer ends during the fade, its list and the
                  // marquee can go with it and the completion does nothing. Otherwise the local
                  // `gone` keeps the marquee alive through tearDown and the erase.
                  const auto list = retiring.lock();
                  const auto gone = marquee.lock();
                  if (!list || !gone)
                      return;
                  gone->tearDown();
                  std::erase(*list, gone);
              });
    m_active = std::move(made);
    m_needsFilledStart = false;
    applyPause();
}

// Exchanges the two without a crossfade. The pager stays in place until the marquee has started
// with the same item at the same x, so the item seems to set off from where it stood.
void TickerRenderer::switchToMarquee(double speed, const Rect& rect) {
    const std::unique_ptr<PagerRenderer> old = std::move(std::get<std::unique_ptr<PagerRenderer>>(m_active));
    m_active = std::monostate{};
    m_needsFilledStart = false;
    auto made = makeMarquee(rect, speed);
    made->update(m_items, {}, m_interlude, false);
    // The shown item starts moving where it stands; the next ones enter from the edge.
    std::optional<std::string> seed;
    std::optional<double> x;
    // Must be read before the pager's tearDown, which drops its current item. The x carries over
    // because both containers have the same origin. If the pager shows nothing, seed and x stay
    // empty.
    if (const ItemLayer* shown = old->current()) {
        seed = shown->itemID();
        x = shown->root()->position().x;
    }
    made->start(seed, x, true);
    old->tearDown();
    Transaction::withoutActions([&] { old->container()->removeFromSuperlayer(); });
    m_active = std::move(made);
    applyPause();
}

void TickerRenderer::update(const std::vector<TickerItem>& items,
                            const std::vector<ChangeDetector::Pulse>& pulses) {
    // Stored first, as startFilled reads m_items and not the argument.
    m_items = items;
    if (auto* marquee = this->marquee()) {
        // A start still owed takes the place of the ordinary update, and this round's pulses are
        // not passed on.
        if (m_needsFilledStart)
            startFilled(*marquee);
        else
            marquee->update(items, pulses, m_interlude, true);
    } else if (auto* pager = this->pager()) {
        pager->setInterlude(m_interlude);
        pager->update(items, pulses);
    } else if (auto* wings = this->wings()) {
        wings->setInterlude(m_interlude);
        wings->update(items, pulses);
    }
}

void TickerRenderer::setPaused(bool paused) {
    // Remembered even when nothing is active, so a renderer made later starts in the right state.
    m_isPaused = paused;
    applyPause();
}

void TickerRenderer::applyPause() {
    if (auto* marquee = this->marquee())
        marquee->setPaused(m_isPaused);
    else if (auto* pager = this->pager())
        pager->setPaused(m_isPaused);
    else if (auto* wings = this->wings())
        wings->setPaused(m_isPaused);
}

void TickerRenderer::setVisible(bool visible, bool animated) {
    // The qualified name picks the function of the namespace; unqualified, the name would find
    // this method.
    corvane::setVisible(*m_layer, visible, animated, visibilityDuration);
}

// Only the marquee looks at the point. A pager answers with its shown item wherever the point
// lies, and wings give no id.
std::optional<std::string> TickerRenderer::itemID(Point point) const {
    if (const auto* marquee = this->marquee())
        return marquee->itemID(point, m_layer.get());
    if (const auto* pager = this->pager())
        return pager->currentID();
    return std::nullopt;
}

} // namespace corvane
