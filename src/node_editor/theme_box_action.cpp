#include "node_editor/theme_box_action.h"

#include <QComboBox>
#include <QEvent>
#include <QSignalBlocker>

#include <utility>

ThemeBoxAction::ThemeBoxAction(Fill fill, QObject* parent) : QWidgetAction(parent), m_fill(std::move(fill)) {}

QWidget* ThemeBoxAction::createWidget(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    if (m_fill)
        m_fill(box);
    if (!m_primary) {
        m_primary = box;
        return box;
    }
    // A menu's box: the menu makes it anew each time the toolbar is laid
    // out, and the toolbar's box may change meanwhile without a signal.
    box->installEventFilter(this);
    connect(box, &QComboBox::activated, this, [this](int index) {
        if (m_primary)
            m_primary->setCurrentIndex(index);
    });
    return box;
}

bool ThemeBoxAction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && m_primary)
        if (auto* box = qobject_cast<QComboBox*>(watched); box && box != m_primary) {
            const QSignalBlocker quiet(box);
            box->setCurrentIndex(m_primary->currentIndex());
        }
    return QWidgetAction::eventFilter(watched, event);
}
