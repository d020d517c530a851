/*
 * Builds parameter pages and moves their contents to and from instruction records. Inputs sit in a
 * hash under their record key, so reading and writing work by key and by widget class, whichever
 * way the page was built. The plain constructor creates the inputs from the type's schema, while
 * derived pages start empty, call buildBaseRow and then register their own widgets. How an input
 * is connected decides what the editor hears: an ordinary edit, a mode change or nothing.
 */
#include "instruction_editor/record_page.h"

#include "instruction_editor/jump_target_chooser.h"
#include "instruction_editor/page_helpers.h"
#include "language/family_fpga.h"
#include "language/field_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

RecordPage::RecordPage(int type, QWidget* parent) : QWidget(parent), m_type(type)
{
    // The schema drives the whole plain form: head text, whether a sequence box exists, and which
    // input each field gets. Without a sequence, m_sequenceSpin stays null and later code has to
    // test it.
    const PageSchema& schema = pageSchema(type);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* basic = new QHBoxLayout;
    basic->addWidget(new QLabel(QStringLiteral("节点头:"), this));
    m_headEdit = new QLineEdit(schema.defaultHead, this);
    m_headEdit->setFixedWidth(100);
    basic->addWidget(m_headEdit);
    if (schema.hasSequence) {
        basic->addWidget(new QLabel(QStringLiteral("序号:"), this));
        m_sequenceSpin = new QSpinBox(this);
        m_sequenceSpin->setRange(1, 999);
        basic->addWidget(m_sequenceSpin);
    }
    basic->addWidget(new QLabel(QStringLiteral("线程号:"), this));
    m_threadSpin = new QSpinBox(this);
    m_threadSpin->setRange(int(kThreadNumbers.minimum), int(kThreadNumbers.maximum));
    basic->addWidget(m_threadSpin);
    basic->addWidget(new QLabel(QStringLiteral("帧号:"), this));
    m_frameSpin = new QSpinBox(this);
    m_frameSpin->setRange(int(kFrameNumbers.minimum), int(kFrameNumbers.maximum));
    basic->addWidget(m_frameSpin);
    basic->addStretch();
    outer->addLayout(basic);

    auto* form = new QFormLayout;
    for (const FieldDef& f : schema.fields) {
        QWidget* input = nullptr;
        switch (f.kind) {
        case FieldKind::Text: {
            auto* edit = new QLineEdit(this);
            // textEdited fires for typing but not for setText, so filling the page from a record
            // reports no edit for this input. The combo's activated and the check box's clicked
            // behave likewise; the spin box's valueChanged also fires for changes made by code.
            connect(edit, &QLineEdit::textEdited, this, &RecordPage::fieldEdited);
            input = edit;
            break;
        }
        case FieldKind::Choice:
        case FieldKind::Editable: {
            auto* combo = new QComboBox(this);
            combo->setEditable(f.kind == FieldKind::Editable);
            combo->addItems(f.items);
            if (type == Fpga && f.key == QLatin1String("mode")) {
                // Each FPGA mode has its own parameters: a new mode starts
                // from its own values, never from the last mode's.
                connect(combo, &QComboBox::activated, this, [this] {
                    InstructionRecord r = record();
                    applyFpgaModeDefaults(r);
                    apply(r);
                });
            }
            connect(combo, &QComboBox::activated, this, &RecordPage::fieldEdited);
            input = combo;
            break;
        }
        case FieldKind::Number: {
            auto* spin = new QSpinBox(this);
            // Schema bounds are 64-bit and a spin box holds int, so they are clamped before the
            // cast: a maximum of 4294967295 becomes 2147483647 instead of wrapping.
            spin->setRange(int(qMax<qint64>(f.minimum, INT_MIN)), int(qMin<qint64>(f.maximum, INT_MAX)));
            connect(spin, &QSpinBox::valueChanged, this, &RecordPage::fieldEdited);
            input = spin;
            break;
        }
        case FieldKind::Switch: {
            auto* box = new QCheckBox(this);
            connect(box, &QCheckBox::clicked, this, &RecordPage::fieldEdited);
            input = box;
            break;
        }
        }
        input->setObjectName(f.key);
        m_inputs.insert(f.key, input);
        form->addRow(f.label, input);
    }
    outer->addLayout(form);
    outer->addStretch();
    // Comes last because apply fills only inputs already in the hash. Inside a constructor the
    // virtual call resolves to RecordPage::apply, not to an override in a derived class.
    applyDefaults();
}

// The widget's class decides the format: numbers in decimal, switches as "1" or "0". An unknown
// key gives a null widget, which fails every cast and yields an empty string.
QString RecordPage::fieldText(const QString& key) const
{
    QWidget* w = m_inputs.value(key);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        return QString::number(spin->value());
    if (auto* box = qobject_cast<QCheckBox*>(w))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

void RecordPage::setFieldText(const QString& key, const QString& text)
{
    QWidget* w = m_inputs.value(key);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A value outside the list is kept as a hidden item, so fieldText gives back what the
        // record said.
        selectOrKeepText(combo, text);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        bool ok = false;
        const int v = text.toInt(&ok);
        // Text that is no integer counts as 0, and the spin box then clamps to its range: "abc" in
        // a box from 1 to 10 shows 1.
        spin->setValue(ok ? v : 0);
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        // Only the exact text "1" checks the box; "true" or an empty text unchecks it.
        box->setChecked(text == QLatin1String("1"));
    }
}

// The selection is kept by position, not by text: with index 2 and two new items, index 1 is
// selected. Signals are not blocked, so a combo connected to currentTextChanged may report an
// edit. Keys that belong to no combo are ignored.
void RecordPage::setFieldItems(const QString& key, const QStringList& items)
{
    if (auto* combo = qobject_cast<QComboBox*>(m_inputs.value(key))) {
        const int index = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentIndex(qBound(0, index, int(items.size()) - 1));
    }
}

// Reads the base row directly, so the row must have been built. fieldText is virtual, so a derived
// page can supply its own text for a key. The sequence box is not in the hash and is not copied
// here.
InstructionRecord RecordPage::record() const
{
    InstructionRecord r;
    r.type = m_type;
    r.head = m_headEdit->text();
    r.thread = m_threadSpin->value();
    r.frame = m_frameSpin->value();
    for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it)
        r.fields.insert(it.key(), fieldText(it.key()));
    return r;
}

void RecordPage::applyBasics(const InstructionRecord& record)
{
    m_headEdit->setText(record.head);
    m_threadSpin->setValue(record.thread);
    m_frameSpin->setValue(record.frame);
    // Both tests matter: some pages have no sequence box, and a record without the key leaves the
    // shown sequence unchanged.
    if (m_sequenceSpin && record.has(QStringLiteral("sequence")))
        m_sequenceSpin->setValue(record.number(QStringLiteral("sequence")));
}

void RecordPage::apply(const InstructionRecord& record)
{
    applyBasics(record);
    // Record fields without an input on this page are skipped, and inputs the record does not
    // mention keep their value. That lets a partial record update part of a page.
    for (auto it = record.fields.constBegin(); it != record.fields.constEnd(); ++it)
        if (m_inputs.contains(it.key()))
            setFieldText(it.key(), it.value());
}

void RecordPage::showLineNumbers(int thread, int frame)
{
    for (const auto& [spin, value] : {std::pair{m_threadSpin, thread}, std::pair{m_frameSpin, frame}}) {
        // The blocker lives for one loop pass, so each box is silent only while its value is set
        // and reports user changes again afterwards.
        const QSignalBlocker blocker(spin);
        spin->setValue(value);
    }
}

void RecordPage::clearFields()
{
    m_headEdit->clear();
    // The list may hold a null sequence box, hence the test. A box already at 1 emits no
    // valueChanged.
    for (QSpinBox* spin : {m_sequenceSpin, m_threadSpin, m_frameSpin})
        if (spin)
            spin->setValue(1);
}

void RecordPage::applyDefaults()
{
    apply(defaultRecord(m_type));
}

// Leaves the base row pointers null and the hash empty. A derived page has to call buildBaseRow
// before record, apply or clearFields can run.
RecordPage::RecordPage(int type, PageContext* context, QWidget* parent) : QWidget(parent), m_type(type), m_context(context)
{
}

QVBoxLayout* RecordPage::buildBaseRow(QVBoxLayout* pageLayout, const QString& head, int sequence, int frame, bool withSequence,
                                      BaseRowEdits edits)
{
    auto* group = new QGroupBox(QStringLiteral("基础参数"), this);
    auto* rows = new QVBoxLayout(group);
    auto* first = new QHBoxLayout;
    auto* second = new QHBoxLayout;
    const auto mark = [this, edits](QWidget* input) {
        if (edits == BaseRowEdits::Marked)
            markEditsOf(input);
    };
    // The range goes first because a new spin box covers 0 to 99 and would cut a start value of
    // 500 to 99. Marking goes last, so setting the start value is not reported as an edit.
    auto spin = [this, &mark](int lo, int hi, int value) {
        auto* box = new QSpinBox(this);
        box->setRange(lo, hi);
        box->setValue(value);
        box->setFixedWidth(100);
        mark(box);
        return box;
    };
    first->addWidget(new QLabel(QStringLiteral("节点头:"), group));
    m_headEdit = new QLineEdit(head, group);
    m_headEdit->setFixedWidth(100);
    mark(m_headEdit);
    first->addWidget(m_headEdit);
    if (withSequence) {
        first->addWidget(new QLabel(QStringLiteral("序号:"), group));
        m_sequenceSpin = spin(1, 999, sequence);
        first->addWidget(m_sequenceSpin);
    }
    first->addStretch();
    second->addWidget(new QLabel(QStringLiteral("线程号:"), group));
    // Thread and frame hold what a line's label may carry, 0 included, so
    // that reading a line and writing it back keeps both.
    m_threadSpin = spin(int(kThreadNumbers.minimum), int(kThreadNumbers.maximum), 1);
    second->addWidget(m_threadSpin);
    second->addWidget(new QLabel(QStringLiteral("帧号:"), group));
    m_frameSpin = spin(int(kFrameNumbers.minimum), int(kFrameNumbers.maximum), frame);
    second->addWidget(m_frameSpin);
    second->addStretch();
    rows->addLayout(first);
    rows->addLayout(second);
    pageLayout->addWidget(group);
    return rows;
}

// The key must match the record's field name, as record and apply look it up by that name.
// Registering a key twice makes the later widget the one that is read and written.
void RecordPage::registerField(const QString& key, QWidget* input)
{
    input->setObjectName(key);
    m_inputs.insert(key, input);
    markEditsOf(input);
}

// The field still takes part in record and apply; only the change signal is left unconnected.
void RecordPage::registerUnmarkedField(const QString& key, QWidget* input)
{
    input->setObjectName(key);
    m_inputs.insert(key, input);
}

void RecordPage::registerModeField(const QString& key, QComboBox* input)
{
    input->setObjectName(key);
    m_inputs.insert(key, input);
    // markEditsOf is deliberately not called: a mode change would otherwise send fieldEdited as
    // well, before its rows have settled.
    connect(input, &QComboBox::currentTextChanged, this, &RecordPage::modeEdited);
}

// All three widgets must exist, since registerField dereferences them.
void RecordPage::registerJumpTarget(const JumpTargetFields& fields)
{
    registerField(QStringLiteral("target"), fields.target);
    registerField(QStringLiteral("otherFrame"), fields.otherFrame);
    registerField(QStringLiteral("otherFrameNumber"), fields.otherFrameNumber);
}

// These signals also fire when code changes the value, unlike the user-only ones the plain form
// uses for text, combos and switches. Filling a marked page therefore reports edits unless signals
// are blocked. A widget of another class is left unconnected without notice.
void RecordPage::markEditsOf(QWidget* input)
{
    if (auto* edit = qobject_cast<QLineEdit*>(input))
        connect(edit, &QLineEdit::textChanged, this, &RecordPage::fieldEdited);
    else if (auto* combo = qobject_cast<QComboBox*>(input))
        connect(combo, &QComboBox::currentTextChanged, this, &RecordPage::fieldEdited);
    else if (auto* spin = qobject_cast<QSpinBox*>(input))
        connect(spin, &QSpinBox::valueChanged, this, &RecordPage::fieldEdited);
    else if (auto* box = qobject_cast<QCheckBox*>(input))
        connect(box, &QCheckBox::toggled, this, &RecordPage::fieldEdited);
}
