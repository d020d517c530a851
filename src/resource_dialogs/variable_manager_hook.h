#pragma once

#include <functional>

class QWidget;

// The "管理变量" buttons of the device and component dialogs open the typed
// variable manager, which lives in a higher layer; the application installs
// the opener (run modally with the asking dialog as parent).
namespace resourcedialogs {

void setVariableManagerOpener(std::function<void(QWidget* parent)> opener);
// False when no opener is installed.
bool openVariableManager(QWidget* parent);

} // namespace resourcedialogs
