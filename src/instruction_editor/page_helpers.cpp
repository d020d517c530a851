/*
 * Fills, reads and guards the combo boxes and line edits of the instruction pages. The populate
 * functions build a list of ids and a parallel list of shown texts and give both to setIdItems,
 * which also stores them on the combo; setSignalIdPreferData then searches the stored lists
 * instead of the model. The canonicalFrom functions read an id back without touching the combo,
 * while the canonicalize functions select the item that belongs to the text. Validators repair
 * text when an edit ends, and event filters take over the wheel and the Enter key. The remaining
 * helpers style and lay out fields.
 */
#include "instruction_editor/page_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QWheelEvent>

#include "instruction_editor/device_lookup.h"
#include "instruction_editor/editor_hooks.h"
#include "language/page_rules.h"

namespace {

// The drop-down list is as wide as its widest text. The plain ids of a
// list are measured once per font; only the texts that show an alias are
// measured each time.
void widenPopupToItems(QComboBox* combo, const QStringList& texts, const QStringList& ids)
{
    QAbstractItemView* view = combo->view();
    if (!view)
        return;
    const QFont font = view->font();
    const QFontMetrics metrics(font);
    static QHash<QString, int> idWidths;
    // A list is recognised by font, first id and length alone, so lists that agree in all three
    // must also have the same widest id.
    const QString key = font.key() + QLatin1Char('|') + ids.value(0) + QLatin1Char('|') + QString::number(ids.size());
    auto known = idWidths.constFind(key);
    if (known == idWidths.cend()) {
        int widest = 0;
        for (const QString& id : ids)
            widest = qMax(widest, metrics.horizontalAdvance(id));
        known = idWidths.insert(key, widest);
    }
    int widest = known.value();
    // Both lists are read by the same index and must have equal length; a text that equals its id
    // is already covered by the cached width.
    for (int i = 0; i < texts.size(); ++i)
        if (texts.at(i) != ids.at(i))
            widest = qMax(widest, metrics.horizontalAdvance(texts.at(i)));
    view->setMinimumWidth(widest + 24);
}

// The id lists a combo was last given (property names of the combo).
const char* const kHeldTexts = "_orvantaItemTexts";
const char* const kHeldIds = "_orvantaItemIds";

// The ids of the list the combo was given, while it holds exactly that
// list (any other change of its rows forgets it); empty otherwise.
QStringList heldIds(const QComboBox* combo)
{
    const QStringList ids = combo->property(kHeldIds).toStringList();
    // Positions in this list are used directly as combo indexes, so a list whose length differs
    // from the row count must not be handed out.
    return ids.size() == combo->count() ? ids : QStringList();
}

// Setting an invalid QVariant removes a dynamic property, after which both lists read as empty.
void forgetHeldItems(QComboBox* combo)
{
    combo->setProperty(kHeldTexts, QVariant());
    combo->setProperty(kHeldIds, QVariant());
}

void watchHeldItems(QComboBox* combo)
{
    // The marker keeps repeated filling from stacking connections. They belong to the model the
    // combo has now, so its model must not be exchanged afterwards.
    if (combo->property("_orvantaItemsWatched").isValid())
        return;
    combo->setProperty("_orvantaItemsWatched", true);
    QAbstractItemModel* model = combo->model();
    QPointer<QComboBox> guarded(combo);
    auto forget = [guarded] {
        if (guarded)
            forgetHeldItems(guarded);
    };
    // Only changes of the rows themselves forget the lists. A plain data change, such as the
    // enabling done by setItemOffered, keeps them.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, combo, forget);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, combo, forget);
    QObject::connect(model, &QAbstractItemModel::modelReset, combo, forget);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, combo, forget);
}

// Gives a combo exactly these items (shown text, id as item data). A combo
// that holds them already keeps them; otherwise they replace its items in
// one change of its model: item by item, each insertion made the combo and
// its view react to a new row, which cost milliseconds for the 1,000 flags.
void setIdItems(QComboBox* combo, const QStringList& texts, const QStringList& ids)
{
    // Returning here also leaves the current selection and any typed text alone, which clear()
    // would drop.
    if (combo->count() == texts.size() && combo->property(kHeldIds).toStringList() == ids &&
        combo->property(kHeldTexts).toStringList() == texts)
        return;
    watchHeldItems(combo);
    combo->clear();
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
        QList<QStandardItem*> items;
        items.reserve(texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            auto* item = new QStandardItem(texts.at(i));
            // addItem stores its user data under the same role, so currentData and findData work
            // alike for both branches. The model takes ownership of the items.
            item->setData(ids.at(i), Qt::UserRole);
            items.append(item);
        }
        model->invisibleRootItem()->appendRows(items);
    } else {
        for (int i = 0; i < texts.size(); ++i)
            combo->addItem(texts.at(i), ids.at(i));
    }
    // Must follow the row changes: clear() and the insertion both fire the watchers, which would
    // wipe lists stored earlier.
    combo->setProperty(kHeldTexts, texts);
    combo->setProperty(kHeldIds, ids);
    widenPopupToItems(combo, texts, ids);
}

const QStringList& ioIds(const QString& prefix)
{
    static const QStringList inputs = ioPointIds(QStringLiteral("DI"));
    static const QStringList outputs = ioPointIds(QStringLiteral("DO"));
    return prefix == QLatin1String("DI") ? inputs : outputs;
}

const QStringList& flagIds()
{
    // Built once, with flag n at position n; populateFlagComboWithAliases relies on that when it
    // writes an alias by number.
    static const QStringList ids = [] {
        QStringList out;
        out.reserve(kFlagRegisterCount);
        for (int n = 0; n < kFlagRegisterCount; ++n)
            out << flagRegisterId(n);
        return out;
    }();
    return ids;
}

// Without a device lookup the plain ids are shown. `texts` starts as a copy of the shared id list,
// so aliases never leak into other combos, and an alias for a point outside the list is skipped.
void populateIo(QComboBox* combo, const DeviceLookup* devices, const QString& prefix)
{
    if (!combo)
        return;
    QHash<QString, QString> aliases;
    if (devices)
        aliases = ioAliases(prefix == QLatin1String("DI") ? devices->sensors() : devices->actuators(), prefix);
    const QStringList& ids = ioIds(prefix);
    QStringList texts = ids;
    for (auto it = aliases.cbegin(); it != aliases.cend(); ++it) {
        const int index = int(ids.indexOf(it.key()));
        if (index >= 0)
            texts[index] = ioPointDisplay(it.key(), it.value());
    }
    setIdItems(combo, texts, ids);
}

// Setting a text leaves the cursor at its end, and a long alias could then scroll the id out of a
// narrow field.
void cursorToStart(QComboBox* combo)
{
    if (QLineEdit* edit = combo->lineEdit())
        edit->setCursorPosition(0);
}

// Tries the item data first, then an id at the start of the text, and otherwise returns the text
// unchanged, so callers can receive something that is not an id.
QString canonicalFromIo(QComboBox* combo, const QString& prefix)
{
    if (!combo)
        return QString();
    // A retyped text names its own id, not the item it replaced.
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == combo->currentText()) {
        const QString data = combo->currentData().toString();
        if (!data.isEmpty())
            return data;
    }
    const QString text = combo->currentText();
    const QString id = leadingIoPointId(text, prefix);
    return id.isEmpty() ? text : id;
}

// Text without a recognisable id falls back to the first point, DI0.0 for the prefix DI, while an
// empty field stays empty.
void canonicalizeIo(QComboBox* combo, const QString& prefix)
{
    if (!combo)
        return;
    const QString text = combo->currentText();
    const QString id = ioPointIdIn(text, prefix);
    if (!id.isEmpty())
        setSignalIdPreferData(combo, id);
    else if (!text.isEmpty())
        setSignalIdPreferData(combo, prefix + QStringLiteral("0.0"));
}

// A QLineEdit does not own its validator, so the replaced one would otherwise stay behind as a
// child until the edit is destroyed. Passing null just removes the validator.
void replaceValidator(QLineEdit* edit, const QValidator* next)
{
    if (const QValidator* old = edit->validator(); old && old != next) {
        edit->setValidator(nullptr);
        // The edit may still be inside a call of the old one.
        const_cast<QValidator*>(old)->deleteLater();
    }
    edit->setValidator(next);
}

// One filter serves all combos, since it keeps no state for any of them. The application owns it,
// and the QPointer notices if it is gone.
ComboBoxWheelFix* sharedWheelFix()
{
    static QPointer<ComboBoxWheelFix> fix;
    if (!fix)
        fix = new ComboBoxWheelFix(QCoreApplication::instance());
    return fix;
}

}  // namespace

void populateDiComboWithAliases(QComboBox* combo, const DeviceLookup* devices)
{
    populateIo(combo, devices, QStringLiteral("DI"));
}

void populateDoComboWithAliases(QComboBox* combo, const DeviceLookup* devices)
{
    populateIo(combo, devices, QStringLiteral("DO"));
}

void populateFlagComboWithAliases(QComboBox* combo, const QString& nodeId, const VariableLookup* variables)
{
    if (!combo)
        return;
    const QStringList& ids = flagIds();
    QStringList texts = ids;
    if (variables) {
        // A node-local alias replaces the global one of the same flag.
        for (const SignalAlias& a : variables->flagAliases(nodeId)) {
            // Without a node there is no scope for local aliases, so only global ones are shown.
            if (a.local && nodeId.isEmpty())
                continue;
            const int n = a.id.mid(1).toInt();
            // A later entry overwrites an earlier one, so for a local alias to win, flagAliases
            // has to list it after the global one. The range check drops numbers beyond the list.
            if (n >= 0 && n < texts.size())
                texts[n] = flagDisplay(ids.at(n), a.alias, a.local);
        }
    }
    setIdItems(combo, texts, ids);
}

QString canonicalFromDiCombo(QComboBox* combo)
{
    return canonicalFromIo(combo, QStringLiteral("DI"));
}

QString canonicalFromDoCombo(QComboBox* combo)
{
    return canonicalFromIo(combo, QStringLiteral("DO"));
}

QString canonicalFromFlagCombo(QComboBox* combo)
{
    if (!combo)
        return QString();
    const QString text = combo->currentText();
    // The item data counts only while the shown text is still that item's; after retyping, the
    // index may still point to the old item.
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == text) {
        const QString data = combo->currentData().toString();
        if (!data.isEmpty())
            return data;
    }
    const QString id = flagIdIn(text);
    return id.isEmpty() ? text : id;
}

void canonicalizeDiComboDisplay(QComboBox* combo)
{
    canonicalizeIo(combo, QStringLiteral("DI"));
}

void canonicalizeDoComboDisplay(QComboBox* combo)
{
    canonicalizeIo(combo, QStringLiteral("DO"));
}

// Selects by id, then by exact text, then the first item, or none in an empty combo. Unlike the DI
// and DO versions, an empty text that matches no item also ends on the first one.
void canonicalizeFlagComboDisplay(QComboBox* combo)
{
    if (!combo)
        return;
    const QString text = combo->currentText();
    const QString id = flagIdIn(text);
    if (!id.isEmpty()) {
        setSignalIdPreferData(combo, id);
        return;
    }
    const int exact = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(exact >= 0 ? exact : (combo->count() > 0 ? 0 : -1));
    if (exact < 0)
        cursorToStart(combo);
}

// Searches by id first, then by an alias text that starts with the id, and finally sets the text
// itself. An editable combo can thus show a value that is not in its list; a fixed one keeps its
// selection then.
void setSignalIdPreferData(QComboBox* combo, const QString& text)
{
    if (!combo)
        return;
    const QString flag = selectableFlagId(text);
    const QString id = flag.isEmpty() ? text : flag;
    // An id list the combo was given is searched as a list, not through
    // the model's item data.
    const QStringList ids = heldIds(combo);
    // Empty when the combo was filled in another way; the search below then goes through the items
    // themselves.
    const QStringList texts = ids.isEmpty() ? QStringList() : combo->property(kHeldTexts).toStringList();
    const int byData = ids.isEmpty() ? combo->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive)
                                     : int(ids.indexOf(id));
    if (byData >= 0) {
        // A flag id or an empty text skips the alias search and is set as it is.
        combo->setCurrentIndex(byData);
    } else if (!flag.isEmpty() || text.isEmpty()) {
        combo->setCurrentText(text);
    } else {
        // The bracket ends the id, so "DI0.1" finds "DI0.1(…" but not "DI0.10(…". The first match
        // wins.
        const QString aliasStart = text + QLatin1Char('(');
        int byAlias = -1;
        for (int i = 0; i < combo->count() && byAlias < 0; ++i)
            if ((texts.isEmpty() ? combo->itemText(i) : texts.at(i)).startsWith(aliasStart))
                byAlias = i;
        if (byAlias >= 0)
            combo->setCurrentIndex(byAlias);
        else
            combo->setCurrentText(text);
    }
    cursorToStart(combo);
}

void selectFlagComboIndex(QComboBox* combo, int index)
{
    if (!combo)
        return;
    combo->setCurrentIndex(index);
    cursorToStart(combo);
}

// Hiding the row affects only the drop-down list; disabling the item also marks it in the model,
// and that mark is what isItemOffered reads.
void setItemOffered(QComboBox* combo, int index, bool offered)
{
    if (!combo || index < 0 || index >= combo->count())
        return;
    if (auto* list = qobject_cast<QListView*>(combo->view()))
        list->setRowHidden(index, !offered);
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
        if (QStandardItem* item = model->item(index))
            item->setEnabled(offered);
}

bool isItemOffered(const QComboBox* combo, int index)
{
    if (!combo || index < 0 || index >= combo->count())
        return false;
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
        if (QStandardItem* item = model->item(index))
            return item->isEnabled();
    // Models other than QStandardItemModel carry no such mark, so their valid rows count as
    // offered.
    return true;
}

// An unknown text goes into the edit field of an editable combo. A fixed combo gets an extra item
// for it, withheld from the list, so an old value stays visible but cannot be picked anew; a
// second call finds that item again.
void selectOrKeepText(QComboBox* combo, const QString& text)
{
    if (!combo)
        return;
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0 && combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
        setItemOffered(combo, index, false);
    }
    combo->setCurrentIndex(index);
}

// ---- validators and guards -------------------------------------------------

FixedPrefixValidator::FixedPrefixValidator(const QString& prefix, const QRegularExpression& expression, QObject* parent)
    : QValidator(parent), m_prefix(prefix), m_expression(expression)
{
}

QValidator::State FixedPrefixValidator::validate(QString& input, int&) const
{
    return fixedPrefixState(input, m_prefix, m_expression);
}

RepairingValidator::RepairingValidator(const QRegularExpression& pattern, std::function<QString(const QString&)> repair,
                                       QObject* parent)
    : QRegularExpressionValidator(pattern, parent), m_repair(std::move(repair))
{
}

// QLineEdit calls this when an edit ends with text the pattern does not accept, and reports
// editingFinished only if the repaired text passes.
void RepairingValidator::fixup(QString& input) const
{
    if (m_repair)
        input = m_repair(input);
}

// Swallowing the key keeps it from the dialog's default button, but also from the line edit, so
// the two signals it would send are emitted here. They go out whatever a validator thinks of the
// text.
bool EnterKeyPressEater::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            emit edit->returnPressed();
            emit edit->editingFinished();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ComboBoxWheelFix::eventFilter(QObject* watched, QEvent* event)
{
    // Over an editable combo the wheel event arrives at the inner line edit, so the combo is
    // looked up through its parent.
    auto* combo = qobject_cast<QComboBox*>(watched);
    if (!combo && qobject_cast<QLineEdit*>(watched))
        combo = qobject_cast<QComboBox*>(watched->parent());
    if (!combo || event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    // Fixed combos and open lists keep Qt's own wheel handling.
    if (!combo->isEditable() || (combo->view() && combo->view()->isVisible()))
        return QObject::eventFilter(watched, event);
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta != 0) {
        // Typing does not move the current index, so the index is first brought to the typed item.
        // With the index at 0 and the text of row 5 typed, one step down then goes to row 6, not
        // row 1. Signals are blocked for this move so that only the real step is announced.
        const QString typed = combo->lineEdit() ? combo->lineEdit()->text().trimmed() : combo->currentText().trimmed();
        if (!typed.isEmpty()) {
            int match = -1;
            for (const QString& prefix : {QStringLiteral("DI"), QStringLiteral("DO")}) {
                const QString id = leadingIoPointId(typed, prefix);
                if (match < 0 && !id.isEmpty())
                    match = combo->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            }
            if (match < 0)
                match = combo->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (match >= 0 && match != combo->currentIndex()) {
                const QSignalBlocker blocker(combo);
                combo->setCurrentIndex(match);
            }
        }
        if (combo->count() > 0) {
            // No selection (-1) counts as row 0: a step down selects row 1, a step up row 0. A
            // negative delta moves down the list, and both ends hold.
            const int current = qMax(0, combo->currentIndex());
            const int next = qBound(0, delta < 1 ? current + 1 : current - 1, combo->count() - 1);
            if (next != combo->currentIndex())
                combo->setCurrentIndex(next);
        }
    }
    // Taken even when nothing moved, so that a surrounding scroll area does not scroll instead.
    event->accept();
    return true;
}

// The combo must be editable before this call: the marker blocks a second installation, so a line
// edit created later would go without the filter.
void installComboBoxWheelFix(QComboBox* combo)
{
    if (!combo || combo->property("_wheel_fix_installed").isValid())
        return;
    combo->setProperty("_wheel_fix_installed", true);
    ComboBoxWheelFix* fix = sharedWheelFix();
    combo->installEventFilter(fix);
    if (QLineEdit* edit = combo->lineEdit())
        edit->installEventFilter(fix);
}

void installPrefixValidator(QComboBox* combo, const QString& prefix, const QRegularExpression& expression)
{
    if (!combo)
        return;
    if (!combo->isEditable())
        combo->setEditable(true);
    // Enter would otherwise append the typed text as a new item, which would also invalidate the
    // stored id lists.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = combo->lineEdit())
        replaceValidator(edit, new FixedPrefixValidator(prefix, expression, edit));
    installComboBoxWheelFix(combo);
}

void setComboEditableNoValidator(QComboBox* combo)
{
    if (!combo)
        return;
    if (!combo->isEditable())
        combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (QLineEdit* edit = combo->lineEdit())
        replaceValidator(edit, nullptr);
    installComboBoxWheelFix(combo);
}

void installJumpTargetValidator(QLineEdit* edit, int defaultNumber)
{
    if (!edit)
        return;
    auto repair = [defaultNumber](const QString& text) { return repairedJumpTarget(text, defaultNumber); };
    // A frame target the pattern refuses (F0 put in by code) never reaches
    // editingFinished; the validator repairs it while the edit finishes.
    replaceValidator(edit, new RepairingValidator(jumpTargetPattern(), repair, edit));
    // Removes all editingFinished connections that have the edit itself as receiver, so a repeated
    // call leaves no repair with an older default number. Other handlers need a different receiver
    // to survive this.
    QObject::disconnect(edit, &QLineEdit::editingFinished, edit, nullptr);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, repair] {
        const QString repaired = repair(edit->text());
        if (repaired != edit->text()) {
            // The repaired text is set silently; textChanged listeners are not told.
            const QSignalBlocker blocker(edit);
            edit->setText(repaired);
        }
    });
}

void installPositiveIntValidatorForComboBox(QComboBox* combo, int defaultValue)
{
    if (!combo)
        return;
    if (!combo->isEditable())
        combo->setEditable(true);
    if (QLineEdit* edit = combo->lineEdit()) {
        static const QRegularExpression positive(QStringLiteral("^[1-9]\\d*$"));
        auto repair = [defaultValue](const QString& text) {
            // Zero, negative numbers, non-numbers and values beyond int become the default.
            // "99999999999" matches the pattern, so the validator never repairs it; the
            // editingFinished handler below does, because toInt fails.
            bool ok = false;
            const int n = text.trimmed().toInt(&ok);
            return ok && n > 0 ? text : QString::number(defaultValue);
        };
        replaceValidator(edit, new RepairingValidator(positive, repair, edit));
        QObject::disconnect(edit, &QLineEdit::editingFinished, combo, nullptr);
        QObject::connect(edit, &QLineEdit::editingFinished, combo, [edit, repair] {
            const QString repaired = repair(edit->text());
            if (repaired != edit->text())
                edit->setText(repaired);
        });
    }
    installComboBoxWheelFix(combo);
}

void installEnterKeyPressEater(QLineEdit* edit)
{
    // The edit owns its filter, so both are destroyed together.
    if (edit)
        edit->installEventFilter(new EnterKeyPressEater(edit));
}

void setPlainLabelText(QLabel* label, const QString& text)
{
    if (!label)
        return;
    // By default a QLabel guesses the format, and a name such as "<b>x</b>" would lose its tags.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

QString plainToolTip(const QString& text)
{
    // Tool tips have no format setting, so text that Qt would take for markup is escaped and
    // wrapped as rich text. "<b>x</b>" then shows its tags, and the pre style keeps line breaks.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

// ---- page building ---------------------------------------------------------

QString pageComboStyleSheet()
{
    return QStringLiteral(
        "QComboBox {   border: 1px solid #ccc;   border-radius: 3px;   padding: 4px 20px 4px 12px;   min-width: 130px;   "
        "font-size: 11px;}QComboBox:focus {   border-color: #3498db;}QComboBox::drop-down {   border: none;   width: 16px;}"
        "QComboBox QAbstractItemView {   selection-background-color: #3498db;   selection-color: white;   font-size: 11px;}");
}

// The background applies only while the field can be edited; the more specific read-only rule
// replaces it with grey.
QString registerEditStyleSheet(const QString& background)
{
    return QStringLiteral(
               "QLineEdit {    background-color: %1;    color: #333;    border: 1px solid #ccc;    padding: 2px 4px; }"
               "QLineEdit[readOnly=\"true\"] {    background-color: #e0e0e0;    color: #333; }QLineEdit::placeholder {    color: #999; }")
        .arg(background);
}

QString compactFieldStyleSheet()
{
    return QStringLiteral(
        "QComboBox, QLineEdit {   border: 1px solid #ccc;   border-radius: 3px;   padding: 1px 4px;   font-size: 11px;   height: 20px;}"
        "QComboBox:focus, QLineEdit:focus {   border-color: #3498db;}");
}

QString smallButtonStyleSheet()
{
    return QStringLiteral(
        "QPushButton {   border: 1px solid #ccc;   border-radius: 3px;   padding: 1px 4px;   background-color: #f0f0f0;   color: #333;}"
        "QPushButton:hover {   background-color: #e0e0e0;}QPushButton:focus {   border-color: #3498db;}");
}

QComboBox* pageChoiceCombo(QWidget* parent, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setEditable(false);
    combo->setStyleSheet(pageComboStyleSheet());
    // Takes focus by Tab and click but not by the wheel, so scrolling over the page does not move
    // the focus here.
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

void spaceLikeParameterGroup(QBoxLayout* layout)
{
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
}

// A null field leaves a row with just the label, which the caller can fill through the returned
// layout. A width of 0 or less keeps the label's natural size; equal widths line up the fields of
// several rows.
QHBoxLayout* addLabelledRow(QBoxLayout* into, const QString& label, QWidget* field, int labelWidth)
{
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label);
    if (labelWidth > 0)
        text->setMinimumWidth(labelWidth);
    row->addWidget(text);
    if (field)
        row->addWidget(field);
    into->addLayout(row);
    return row;
}
