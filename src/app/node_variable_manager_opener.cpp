/*
 * Registers a callback that opens the variable manager in node mode for a request. Both ways of
 * opening share the same preparation: a modal request runs the dialog on the stack and reports its
 * result before returning, while any other leaves a heap window open that reports later and then
 * deletes itself.
 */
#include "app/node_variable_manager_opener.h"

#include <memory>

#include "dialogs/user_dialogs.h"
#include "instruction_editor/page_pickers.h"
#include "variable_dialogs/typed_variable_dialog.h"

void installNodeVariableManagerOpener()
{
    setNodeVariableManagerOpener([](const NodeVariableManagerRequest& request) {
        const auto prepare = [&request](TypedVariableDialog& manager) {
            manager.setUserDialogs(request.dialogs);
            manager.setCurrentNode(request.nodeId);
            if (!request.title.isEmpty())
                manager.setWindowTitle(request.title);
        };
        if (request.modal) {
            TypedVariableDialog manager(TypedVariableDialog::NodeMode, request.parent);
            prepare(manager);
            const int result = request.dialogs->exec(manager);
            if (request.finished)
                request.finished(result);
            return;
        }
        // A window of the editor's, which it goes with; the editor stays
        // usable, and every request opens another one.
        auto* manager = new TypedVariableDialog(TypedVariableDialog::NodeMode, request.parent);
        prepare(*manager);
        manager->setModal(false);
        // The callback is copied into the lambda because the window can outlive the request.
        // deleteLater() is used since the signal being handled comes from the window itself.
        QObject::connect(manager, &QDialog::finished, manager, [manager, finished = request.finished](int result) {
            if (finished)
                finished(result);
            manager->deleteLater();
        });
        request.dialogs->show(*manager);
    });
}
