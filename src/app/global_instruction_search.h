#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;
class Scene;
class UserDialogs;

// The content of the main window's dock "全局指令搜索": a keyword, the
// program lines of all nodes that contain it (node, section, line number,
// line) and a double click that opens the node's edit dialog on that line.
class GlobalInstructionSearchPanel : public QWidget {
    Q_OBJECT

public:
    using SceneSource = std::function<std::shared_ptr<Scene>()>;
    using DialogsSource = std::function<UserDialogs&()>;
    GlobalInstructionSearchPanel(SceneSource scene, DialogsSource dialogs, QWidget* parent = nullptr);

    QLineEdit* keywordEdit() const { return m_keyword; }
    QTableWidget* resultTable() const { return m_table; }
    QLabel* statusLabel() const { return m_status; }

    // Selects and marks one line (clamped into the document) and scrolls it
    // towards the middle; the mark goes when the cursor leaves the line.
    static void highlightAndScrollLineInTextEdit(QTextEdit* editor, int line);
    static constexpr int kHighlightMarker = 0x105311;   // QTextFormat::UserProperty + 21265

public slots:
    void onTriggerGlobalInstructionSearch();
    void runGlobalInstructionSearch(const QString& keyword);
    void onClearGlobalInstructionSearch();
    void onGlobalSearchResultDoubleClicked(int row, int column);
    void onGlobalSearchResultClicked(int row, int column);

private:
    SceneSource m_scene;
    DialogsSource m_dialogs;
    QLineEdit* m_keyword = nullptr;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_status = nullptr;
};
