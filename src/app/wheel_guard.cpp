/*
 * Filters wheel events before the watched widget sees them, through one shared guard or a guard
 * parented to a single widget.
 */
#include "app/wheel_guard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class WheelGuard : public QObject {
public:
    explicit WheelGuard(QObject* parent = nullptr) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && !widget->hasFocus()) {
                // Returning true keeps the event from the widget; ignoring it lets Qt offer it to
                // the parent.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

WheelGuard* sharedWheelGuard()
{
    // Has no parent, so it outlives the widgets it watches.
    static WheelGuard* g = new WheelGuard;
    return g;
}

} // namespace

void installNoWheel(QWidget* widget)
{
    if (!widget)
        return;
    // StrongFocus leaves out the wheel, which could otherwise give the very focus the filter tests
    // for.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(sharedWheelGuard());
}

void installOwnWheelGuard(QWidget* widget)
{
    if (widget)
        widget->installEventFilter(new WheelGuard(widget));
}

void sweepWheelGuard(QWidget* root)
{
    if (!root)
        return;
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>())
        installNoWheel(box);
    for (QComboBox* box : root->findChildren<QComboBox*>())
        installNoWheel(box);
}
