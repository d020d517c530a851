/*
 * Looks for a main window among the top-level windows, then among the widget and its ancestors,
 * and reads the scene from its property.
 */
#include "variable_dialogs/scene_lookup.h"

#include "graph/node_scene.h"

#include <QApplication>
#include <QMainWindow>
#include <QVariant>

std::shared_ptr<Scene> openProjectScene(const QWidget* widget)
{
    const QMainWindow* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if ((window = qobject_cast<QMainWindow*>(top)))
            break;
    }
    for (const QWidget* w = widget; !window && w; w = w->parentWidget())
        window = qobject_cast<const QMainWindow*>(w);
    if (!window)
        return nullptr;
    const QVariant property = window->property("scene");
    // A property that is unset or holds another type gives null.
    if (!property.isValid() || !property.canConvert<std::shared_ptr<Scene>>())
        return nullptr;
    return property.value<std::shared_ptr<Scene>>();
}
