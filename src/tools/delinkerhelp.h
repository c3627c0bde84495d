#pragma once
// The delinker's help panel: a borderless panel beside the editor that fades
// in, and fades out when it loses the focus or its close picture is clicked.
// Its link opens the delinker's page in the browser.

#include <QFrame>
#include <QPointer>

class QPropertyAnimation;

namespace wv {

inline constexpr const char* DelinkerHelpPage = "https://wordvane.example/delinker";

class DelinkerHelpPanel final : public QFrame {
    Q_OBJECT
public:
    // Shows the panel (one at a time) near the widget, fading in.
    static DelinkerHelpPanel* showNear(QWidget* owner);
    static DelinkerHelpPanel* current();

    void fadeOut();

protected:
    bool event(QEvent* event) override;

private:
    explicit DelinkerHelpPanel(QWidget* owner);
    void fadeTo(qreal opacity);

    QPropertyAnimation* m_fade = nullptr;
    bool m_closing = false;
};

} // namespace wv
