/*
 * Keeps one process-wide opener callback in a function-local static, built on first use; a later
 * install replaces it, and installing an empty function removes it.
 */
#include "resource_dialogs/variable_manager_hook.h"

#include <spdlog/spdlog.h>

namespace resourcedialogs {

namespace {

std::function<void(QWidget*)>& opener()
{
    static std::function<void(QWidget*)> installed;
    return installed;
}

} // namespace

void setVariableManagerOpener(std::function<void(QWidget* parent)> open)
{
    opener() = std::move(open);
}

bool openVariableManager(QWidget* parent)
{
    if (!opener()) {
        spdlog::warn("变量管理界面未安装");
        return false;
    }
    opener()(parent);
    return true;
}

} // namespace resourcedialogs
