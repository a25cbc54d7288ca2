#pragma once

#include "app/onboarding/OnboardingModel.h"
#include "engine/base/ObserverList.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace corvane {

// The welcome flow as the card's views see it: the step and its place, the
// card's height, and what each page shows, read from the model, its settings,
// the secrets and the follow search; choices are raw texts ("both", "pinned",
// "every5Minutes") and a text naming nothing changes nothing. Every property
// notifies `changed`, after any change of the step, of a setting, of the token
// or of the F1 grid. Main thread only; the model must outlive the adapter.
class QmlOnboardingModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString step READ step NOTIFY changed)
    // The step's place and the number of steps, from 1.
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changed)
    // The welcome page: the content preset.
    Q_PROPERTY(QString content READ content NOTIFY changed)
    // The sports page: {sport, name, isLive, isOn} per sport, in page order.
    Q_PROPERTY(QVariantList sports READ sports NOTIFY changed)
    // The picks page: {name, picks: [{id, title, isOn}]} per followed sport.
    Q_PROPERTY(QVariantList pickRows READ pickRows NOTIFY changed)
    // The markets page: a token with text in it is stored.
    Q_PROPERTY(bool hasToken READ hasToken NOTIFY changed)
    // The style page: the density preset, the placement, the refresh mode and
    // the refresh chips ({mode, label}).
    Q_PROPERTY(QString density READ density NOTIFY changed)
    Q_PROPERTY(QString placement READ placement NOTIFY changed)
    Q_PROPERTY(QString refreshMode READ refreshMode NOTIFY changed)
    Q_PROPERTY(QVariantList refreshModes READ refreshModes CONSTANT)
    // The finish page.
    Q_PROPERTY(bool hasLiveData READ hasLiveData NOTIFY changed)
    Q_PROPERTY(QStringList summary READ summary NOTIFY changed)

public:
    explicit QmlOnboardingModel(OnboardingModel& model, QObject* parent = nullptr);
    ~QmlOnboardingModel() override;

    QString step() const;
    int index() const;
    int count() const;
    double cardHeight() const;
    QString content() const;
    QVariantList sports() const;
    QVariantList pickRows() const;
    bool hasToken() const;
    QString density() const;
    QString placement() const;
    QString refreshMode() const;
    QVariantList refreshModes() const;
    bool hasLiveData() const;
    QStringList summary() const;

    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    Q_INVOKABLE void complete();
    // Demo mode on or off, then complete().
    Q_INVOKABLE void finish(bool demoMode);
    Q_INVOKABLE void setContent(const QString& preset);
    Q_INVOKABLE void toggleSport(const QString& sport);
    // A chip of the picks page, by its entry's id.
    Q_INVOKABLE void togglePick(const QString& id);
    Q_INVOKABLE void setDensity(const QString& preset);
    Q_INVOKABLE void setPlacement(const QString& placement);
    Q_INVOKABLE void setRefresh(const QString& mode);
    // The markets page's button; nothing while the host has not set it.
    Q_INVOKABLE void addToken();

signals:
    void changed();

private:
    OnboardingModel& m_model;
    std::vector<Subscription> m_subscriptions;
};

} // namespace corvane
