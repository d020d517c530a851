/*
 * Runs the compiler for the window and shows what it reports in the window's panels and message
 * boxes. The sink receives the driver's output, and the driver gets an extra check that assembles
 * the interfaces and tries the program image.
 */
#include "app/mainwindow.h"

#include "app/compile_driver.h"
#include "app/image_text.h"
#include "language/instruction_line_checker.h"
#include "app/main_window_compile_sink.h"
#include "dialogs/user_dialogs.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"

#include <QComboBox>
#include <QDockWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>

QString MainWindow::validateInstructionFormat(const QString& line, const std::shared_ptr<Node>& node) const
{
    return InstructionLineChecker(scene).validateInstructionFormat(line, node);
}

void MainWindow::compileProgram(QWidget* parent, const std::shared_ptr<Node>& node)
{
    MainWindowCompileSink::Panels panels{logView, outputView, logLevelCombo, logDock, this};
    MainWindowCompileSink sink(panels, [this](QWidget* over, CompileSink::MessageKind kind, const QString& title,
                                              const QString& text) {
        // Every kind other than Warning ends up in an information box.
        if (kind == CompileSink::MessageKind::Warning)
            dialogs().warning(over, title, text);
        else
            dialogs().information(over, title, text);
    });
    CompileDriver driver(sink);
    // A clean compile of every node promises a program image: the last check
    // builds it (leaving the variable store alone) and reports what stops it.
    driver.setImageCheck([this]() {
        QString error;
        const std::optional<QByteArray> interfaces = tryAssembleCommInterfaceEncodings(&error);
        // A refused interface ends the check with its reason as the only problem, because the
        // image needs the assembled interfaces as input.
        if (!interfaces)
            return QStringList{error};
        return programImageProblems(scene, *interfaces);
    });
    driver.compileProgram(parent, scene, node);
}
