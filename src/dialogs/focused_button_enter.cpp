#include "dialogs/focused_button_enter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace focused_button_enter {

namespace {

// Presses the button it watches on Enter. A push button that is no default
// of its dialog ignores Enter itself; the key would then reach the dialog,
// which presses its default button, and there is none.
class EnterPresses : public QObject {
public:
    static constexpr const char* kName = "focusedButtonEnter";

    explicit EnterPresses(QPushButton* button) : QObject(button), m_button(button) { setObjectName(QLatin1String(kName)); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // As a default button does: a press and release at once, no
        // matter how long the key is held down.
        m_button->click();
        return true;
    }

private:
    QPushButton* m_button;
};

} // namespace

void keepFromDefault(QPushButton* button)
{
    if (!button)
        return;
    button->setAutoDefault(false);
    button->setDefault(false);
    if (!button->findChild<QObject*>(QLatin1String(EnterPresses::kName), Qt::FindDirectChildrenOnly))
        button->installEventFilter(new EnterPresses(button));
}

} // namespace focused_button_enter
