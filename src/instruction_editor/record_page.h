#pragma once

#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>

#include "instruction_editor/ethercat_registers.h"
#include "language/instruction_record.h"

class QComboBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class DeviceLookup;
class UserDialogs;
class VariableLookup;
struct JumpTargetFields;
struct NodeHooks;

// What a parameter page reads of the editor it belongs to.
class PageContext {
public:
    virtual ~PageContext() = default;
    virtual QString headPrefix() const = 0;  // "L", "C" or empty
    virtual const NodeHooks& node() const = 0;
    virtual const DeviceLookup* devices() const = 0;
    virtual const VariableLookup* variables() const = 0;
    virtual UserDialogs& dialogs() const = 0;
    // The same dialogs, for a window that may outlive the call that opens it.
    virtual std::shared_ptr<UserDialogs> sharedDialogs() const = 0;
    virtual QWidget* dialogParent() const = 0;
    // The editor's register fields whose check is running (their boxes may be
    // open): an editing-finished signal such a field sends meanwhile starts
    // no second check.
    virtual QSet<QLineEdit*>& registerCheckInProgress() const = 0;
    virtual EthercatRegisters& ethercatRegisters() const = 0;
};

// A parameter page: the basic row (node head, sequence, thread, frame) and
// the fields of one instruction type, each registered under its record key
// (the widget's object name). The plain form builds one input per field of
// the type's field list; the real pages derive from it and build their own.
class RecordPage : public QWidget {
    Q_OBJECT
public:
    explicit RecordPage(int type, QWidget* parent = nullptr);

    int type() const { return m_type; }
    // Every field of the page as a record (head as typed, not processed).
    virtual InstructionRecord record() const;
    // Sets the basic row and the fields the record holds; others stay.
    virtual void apply(const InstructionRecord& record);
    void applyDefaults();
    // The defaults a page gets each time its type is switched to (besides
    // the node head, which the editor rewrites).
    virtual void applySwitchDefaults() {}
    // Refills the signal and object lists (device aliases, connected nodes).
    virtual void refreshSignals() {}
    // The editor has (new) node hooks.
    virtual void nodeAttached() {}
    // The editor's field reset: the node head emptied, sequence, thread and
    // frame back to 1, each an edit of the page (fieldEdited). A page whose
    // reset reaches further fields adds them, as edits too, but for the
    // delay and count pages, which reset theirs with signals blocked, as no
    // edit (and so the delay page writes no register).
    virtual void clearFields();

    QLineEdit* headEdit() const { return m_headEdit; }
    QSpinBox* sequenceSpin() const { return m_sequenceSpin; }  // null on the control page
    QSpinBox* threadSpin() const { return m_threadSpin; }
    QSpinBox* frameSpin() const { return m_frameSpin; }
    QWidget* fieldWidget(const QString& key) const { return m_inputs.value(key); }
    // Shows the thread and frame that the line the page shows carries now
    // (a renumbering under the line gave it other ones): what the line holds
    // already, so no edit of the page, and the line is not refreshed for it.
    void showLineNumbers(int thread, int frame);
    // The text of a field as the record carries it.
    virtual QString fieldText(const QString& key) const;
    void setFieldText(const QString& key, const QString& text);
    // Replaces the items of a choice field (e.g. the frame-loop mode's first item).
    void setFieldItems(const QString& key, const QStringList& items);

signals:
    void fieldEdited();
    // A change of the page's mode: an edit whose line is refreshed only
    // after the mode's rows have settled.
    void modeEdited();

protected:
    // For the real pages: nothing is built yet.
    RecordPage(int type, PageContext* context, QWidget* parent);
    // Whether the base row's node head, sequence, thread and frame mark the
    // page edited when they change.
    enum class BaseRowEdits { Marked, Unmarked };
    // The group "基础参数" with its two rows, added to the page layout; the
    // rows' layout is returned for pages that space the frame like their
    // parameter group.
    QVBoxLayout* buildBaseRow(QVBoxLayout* pageLayout, const QString& head, int sequence, int frame, bool withSequence = true,
                              BaseRowEdits edits = BaseRowEdits::Marked);
    void registerField(const QString& key, QWidget* input);
    // A field the writer reads whose changes are no edit of the page: the
    // line takes them when the user updates the instruction, not by itself.
    void registerUnmarkedField(const QString& key, QWidget* input);
    // A mode selector: its changes report modeEdited instead of fieldEdited.
    void registerModeField(const QString& key, QComboBox* input);
    // The 跳转目标 and 选其他帧号 fields, under the keys of the jump target.
    void registerJumpTarget(const JumpTargetFields& fields);
    // Every change of these widgets is an edit of the page.
    void markEditsOf(QWidget* input);
    void applyBasics(const InstructionRecord& record);
    PageContext* context() const { return m_context; }

private:
    int m_type;
    PageContext* m_context = nullptr;
    QLineEdit* m_headEdit = nullptr;
    QSpinBox* m_sequenceSpin = nullptr;
    QSpinBox* m_threadSpin = nullptr;
    QSpinBox* m_frameSpin = nullptr;
    QHash<QString, QWidget*> m_inputs;
};
