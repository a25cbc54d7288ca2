#pragma once

#include "engine/items/LiveItem.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvane::testing {

// A LiveItem whose every answer the test sets. Its text is one primary segment
// holding `line`; compared with an earlier TestItem it reports `reported`,
// whatever the earlier one holds.
class TestItem : public ValueLiveItem<TestItem> {
public:
    // Every field has a default, so a test names only those it cares about.
    struct Fields {
        std::string id{};
        Activity activity = Activity::live();
        SourceID source = "demo";
        ItemCategory category = "sports";
        SourceState sourceState = "sport.live";
        int64_t priority = 0;
        bool showsStatusDot = true;
        Instant updatedAt{};
        std::optional<Url> link{};
        bool isKnownStale = false;
        std::string line{};
        std::vector<ItemChange> reported{};
        std::set<std::string> tags{};

        bool operator==(const Fields&) const = default;
    };

    explicit TestItem(Fields fields)
        : m_fields(std::move(fields)) {}

    // The item shared as the engine holds items.
    static LiveItemPtr make(Fields fields) { return std::make_shared<const TestItem>(std::move(fields)); }

    const Fields& fields() const { return m_fields; }

    std::string id() const override { return m_fields.id; }
    SourceID source() const override { return m_fields.source; }
    ItemCategory category() const override { return m_fields.category; }
    Activity activity() const override { return m_fields.activity; }
    SourceState sourceState() const override { return m_fields.sourceState; }
    int64_t priority() const override { return m_fields.priority; }
    bool showsStatusDot() const override { return m_fields.showsStatusDot; }
    Instant updatedAt() const override { return m_fields.updatedAt; }
    std::optional<Url> link() const override { return m_fields.link; }
    bool isKnownStale() const override { return m_fields.isKnownStale; }
    std::set<std::string> tags() const override { return m_fields.tags; }
    ItemText text(const FormatContext& context) const override;

    std::vector<ItemChange> changes(const TestItem&) const { return m_fields.reported; }
    bool operator==(const TestItem& other) const { return m_fields == other.m_fields; }

private:
    Fields m_fields;
};

} // namespace corvane::testing
