#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>
#include <QValidator>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class DeviceLookup;
class VariableLookup;

// Helpers the parameter pages share: the IO point and flag combos with
// their aliases, the validators and input guards of typed fields, and the
// plain-text display of project texts.

// ---- signal and flag combos ---------------------------------------------

// Append the 256 DI (DO) items: display "DI0.3 alias" or the id, id as data.
void populateDiComboWithAliases(QComboBox* combo, const DeviceLookup* devices);
void populateDoComboWithAliases(QComboBox* combo, const DeviceLookup* devices);
// Append the 1000 flag items; node-local aliases of nodeId replace global ones.
void populateFlagComboWithAliases(QComboBox* combo, const QString& nodeId, const VariableLookup* variables);

// The id a combo stands for: the current item's data, else the id at the
// start of its text, else the text.
QString canonicalFromDiCombo(QComboBox* combo);
QString canonicalFromDoCombo(QComboBox* combo);
// The flag id: the current item's data, else the id in the text, else the text.
QString canonicalFromFlagCombo(QComboBox* combo);

// Rewrite what a combo shows into the item of the id it names.
void canonicalizeDiComboDisplay(QComboBox* combo);
void canonicalizeDoComboDisplay(QComboBox* combo);
void canonicalizeFlagComboDisplay(QComboBox* combo);

// Select the item of an id or alias text, preferring the item data.
void setSignalIdPreferData(QComboBox* combo, const QString& text);
void selectFlagComboIndex(QComboBox* combo, int index);

// An item that the user may not choose but that a read line may name: its
// row is hidden in the drop-down list and the item is not enabled.
void setItemOffered(QComboBox* combo, int index, bool offered);
bool isItemOffered(const QComboBox* combo, int index);
// Select the item of exactly this text; a text the combo does not offer
// becomes a hidden, not enabled item, so that a page shows what a line
// says instead of a neighbouring choice.
void selectOrKeepText(QComboBox* combo, const QString& text);

// ---- validators and guards ---------------------------------------------

// Keeps a fixed prefix: Invalid without it, Acceptable when the expression
// matches the whole text, else Intermediate.
class FixedPrefixValidator : public QValidator {
    Q_OBJECT
public:
    FixedPrefixValidator(const QString& prefix, const QRegularExpression& expression, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    QString prefix() const { return m_prefix; }

private:
    QString m_prefix;
    QRegularExpression m_expression;
};

// A pattern validator that repairs a text it refuses when editing ends
// (the line edit asks fixup before it gives up on a finished edit).
class RepairingValidator : public QRegularExpressionValidator {
    Q_OBJECT
public:
    RepairingValidator(const QRegularExpression& pattern, std::function<QString(const QString&)> repair,
                       QObject* parent = nullptr);
    void fixup(QString& input) const override;

private:
    std::function<QString(const QString&)> m_repair;
};

// Return or Enter in a line edit finishes the edit (returnPressed, then
// editingFinished, whatever the validator says) and goes no further.
class EnterKeyPressEater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The wheel over an editable id combo steps through its items by id and
// never scrolls the page behind it.
class ComboBoxWheelFix : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void installPrefixValidator(QComboBox* combo, const QString& prefix, const QRegularExpression& expression);
void setComboEditableNoValidator(QComboBox* combo);
void installComboBoxWheelFix(QComboBox* combo);
// F<n> or a name; a frame target that is no valid frame becomes F<defaultNumber>.
void installJumpTargetValidator(QLineEdit* edit, int defaultNumber);
// A positive integer; anything else becomes defaultValue when editing ends.
void installPositiveIntValidatorForComboBox(QComboBox* combo, int defaultValue);
// Return or Enter in the edit finishes editing (the eater is owned by the edit).
void installEnterKeyPressEater(QLineEdit* edit);

// ---- project texts -------------------------------------------------------

// Node titles and aliases come from project files: a label shows them as
// typed, never as markup.
void setPlainLabelText(QLabel* label, const QString& text);
// A tool tip that shows the text as typed even when it looks like markup.
QString plainToolTip(const QString& text);

// ---- page building (timing and data pages) -------------------------------

class QBoxLayout;
class QHBoxLayout;
// The look of the parameter pages' choice combos and register line edits.
QString pageComboStyleSheet();
QString registerEditStyleSheet(const QString& background = QStringLiteral("#ffffff"));
// The compact look of the axis pages' small combos and fields.
QString compactFieldStyleSheet();
// The look of the small "选择变量" buttons beside a field.
QString smallButtonStyleSheet();
// A not editable combo with these items, the page combo look and strong focus.
QComboBox* pageChoiceCombo(QWidget* parent, const QStringList& items);
// Margins 10 and spacing 8: the axis pages' groups, their frame included.
void spaceLikeParameterGroup(QBoxLayout* layout);
// A row "label field" appended to the layout; labelWidth 0 leaves the label's own width.
QHBoxLayout* addLabelledRow(QBoxLayout* into, const QString& label, QWidget* field, int labelWidth = 0);
