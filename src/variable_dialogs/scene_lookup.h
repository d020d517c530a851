#pragma once

#include <memory>

class QWidget;
class Scene;

// The open project's scene as the main window publishes it (its dynamic
// property "scene"): the first top-level QMainWindow of the application,
// else the nearest QMainWindow above `widget`. Null when there is none.
std::shared_ptr<Scene> openProjectScene(const QWidget* widget);
