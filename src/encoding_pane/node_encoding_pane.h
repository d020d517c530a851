#pragma once

#include "encoding_pane/encoding_dump.h"
#include "node_content/node_content_widget.h"
#include "node_content/node_dialog_binding.h"

#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;

class QPushButton;

// The "数据编码" page of a node's edit dialog: the node's program as the
// controller receives it (EncodingDump), refreshed 500 ms after the last
// edit while the page is showing; otherwise it remembers that it is stale
// and catches up when shown. Program lines and list rows are linked: moving
// the program cursor selects the line's row, and while the correspondence
// is on, choosing a row moves the cursor to its line.
class NodeEncodingPane : public QWidget, public QDMNodeContentWidget::EncodingPaneCalls {
    Q_OBJECT

public:
    static constexpr int kRefreshDelayMs = 500;

    enum class Status {
        Ready, Updating, Success, Failure, Error, EmptyProgram, RealTimeOn, RealTimeOff, PendingWhileOff, WaitingForDisplay
    };

    NodeEncodingPane(QDMNodeContentWidget* content, NodeDialogLocator locator, QWidget* parent = nullptr);

    // Connects to the dialog's widgets once they exist; later calls do nothing.
    void bind() { m_binding.bind(); }

    // Edits of the program, from the editor or from an insertion command.
    void onProgramCodeChanged();
    void triggerProgramCodeUpdate() override { onProgramCodeChanged(); }
    // Shows an encoding text as it is, one row per line.
    void setEncodingData(const QString& text) override;

    bool isEncodingAreaVisible() const;
    bool isRealTimeUpdateEnabled() const;
    bool isCodeCorrespondenceEnabled() const { return m_correspondence; }
    bool isDirty() const { return m_dirty; }
    void setRealTimeUpdateEnabled(bool enabled);
    void switchToDataEncoding();
    void showEncodingArea();
    void hideEncodingArea();
    void toggleEncodingArea();
    // The right-hand tab widget made this page current.
    void onShown();
    // The dialog filled itself anew from the node: the dump waits for the
    // pane to be shown (at once when it is showing).
    void onDialogContentRebuilt();

    void enableCodeCorrespondence();
    void disableCodeCorrespondence();
    // Selects the row of a program line (0-based) and centres it.
    void highlightCodeLine(int line);
    // Puts another list in the place of the pane's own (null leaves none).
    void setCodeListWidget(QListWidget* list);
    // The older text form of the dump (binaryFormattedProgram) of the
    // program the dialog shows while it is open, else of the stored one.
    QString getBinaryFormattedProgramCode() const;
    // Fills the list with the older, byte-less form of the dump; a state
    // diagram's repeated state ids are shown as warnings in the status label.
    void refreshCodeList();
    // Makes every cursor move of the program editor select its line's row.
    void connectProgramToCodeHighlight();
    // Makes choosing row r move the program cursor to line r, whatever the
    // correspondence switch says.
    void connectCodeToProgramJump();

    // The pairing of the last dump.
    int rowOfLine(int line) const { return m_dump.rowOfLine.value(line, -1); }
    int lineOfRow(int row) const { return m_dump.lineOfRow.value(row, -1); }

    QLabel* statusLabel() const { return m_status; }
    // "多行选择: 已选择 n 行，正在编辑第一行" in the status for 3 s, then ready.
    void showMultiLineSelectionHint(int lines);
    QCheckBox* realTimeBox() const { return m_realTimeBox; }
    QPushButton* manualUpdateButton() const { return m_manualButton; }
    QListWidget* encodingList() const { return m_list; }
    QTimer* refreshTimer() { return m_binding.refreshTimer(); }

    static QString statusText(Status status);
    static QString statusStyle(Status status);

public slots:
    void updateNumericEncoding();
    void onManualUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onCodeRowChanged(int row);
    void onCodeRowJump(int row);
    void onProgramCursorMoved();

private:
    const NodeDialogWidgets& widgets() const { return m_binding.widgets(); }
    void connectToDialog();
    void showStatus(Status status);
    void onRealTimeToggled(bool checked);
    bool tabZeroCurrent() const;
    std::optional<NodeContent> shownContent() const;
    // Puts the program cursor at the start of a line; false when there is no such line.
    bool moveCursorToLine(int line);

    QPointer<QDMNodeContentWidget> m_content;
    NodeDialogBinding m_binding;
    bool m_dirty = true;
    bool m_correspondence = false;
    EncodingDumpBuilder m_builder;
    EncodingDump m_dump;

    QLabel* m_status = nullptr;
    QCheckBox* m_realTimeBox = nullptr;
    QPushButton* m_manualButton = nullptr;
    QPointer<QListWidget> m_list;
};
