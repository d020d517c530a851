#pragma once

#include "app/compile_driver.h"

#include <QPointer>

class QComboBox;
class QDockWidget;
class QTextEdit;
class QWidget;

// The compile command's view of the main window: its log and output panels,
// the log dock and level filter, the nodes' content for error lines, and
// message boxes through the window's dialog seam.
class MainWindowCompileSink : public CompileSink {
public:
    struct Panels {
        QPointer<QTextEdit> log;
        QPointer<QTextEdit> output;
        QPointer<QComboBox> logLevel;
        QPointer<QDockWidget> logDock;
        QWidget* window = nullptr;   // parent of message boxes without another
    };
    using MessagePresenter =
        std::function<void(QWidget* parent, MessageKind kind, const QString& title, const QString& text)>;

    MainWindowCompileSink(Panels panels, MessagePresenter presenter);

    void showAllLogLevels() override;
    void appendLog(const QString& text) override;
    void appendLogLines(const QStringList& texts) override;
    void appendOutput(const QString& text) override;
    void clearErrorLines(const std::shared_ptr<Node>& node) override;
    void setErrorLines(const std::shared_ptr<Node>& node, const QList<int>& lines) override;
    void showMessage(QWidget* parent, MessageKind kind, const QString& title, const QString& text) override;
    void raiseLogDock() override;
    void scrollLogToTop() override;

private:
    Panels m_panels;
    MessagePresenter m_presenter;
};
