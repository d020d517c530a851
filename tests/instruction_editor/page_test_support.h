#pragma once

// What the widget tests of the parameter pages share: editors of either
// section kind attached to node "4", the variable store emptied around
// each test, and the modal questions answered from queues.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

#include "instruction_editor/instruction_editor.h"
#include "support/scripted_user_dialogs.h"
#include "variables/typed_variable_manager.h"
#include "variables/typed_variable_table.h"

namespace pagetest {

inline QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// Types the text and ends the edit with Return, as a user does.
inline void finishEdit(QLineEdit* field, const QString& text)
{
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A line composed on a page: written, read into a fresh editor of the same
// kind and written again, identically.
struct RoundTripCase {
    const char* name;
    int type;
    bool combinational;
    std::function<void(RecordPage*)> fill;
    const char* body;  // the line after its head
};

class EditorPagesTest : public ::testing::Test {
protected:
    static inline const QString kNode = QStringLiteral("4");

    void SetUp() override
    {
        store = TypedVariableManager::getInstance();
        store->initialize(0x10000);
        store->clearAll();
        dialogs = std::make_shared<ScriptedUserDialogs>();
        hooks.nodeId = [] { return kNode; };
    }
    void TearDown() override { store->clearAll(); }

    // A variable of the store (node-local to kNode when not global); its position.
    int add(const char* type, int index, bool global, const char* alias = "")
    {
        return store->addVariable(S(type), S(type) + QString::number(index), S(alias), global, global ? QString() : kNode,
                                  index);
    }
    // An entry beyond its type's register block, which neither the store
    // nor its reader makes any more: put into the table's list as the store
    // of an earlier version held it.
    void addBeyondTheBlock(const char* type, int index, bool global, const char* alias = "")
    {
        VariableEntry entry;
        entry.typeCode = S(type);
        entry.index = index;
        entry.name = S(type) + QString::number(index);
        entry.alias = S(alias);
        entry.isGlobal = global;
        entry.nodeId = global ? QString() : kNode;
        table(type)->variables.append(entry);
    }
    TypedVariableTable* table(const char* type) const { return store->getTable(S(type)); }

    std::unique_ptr<InstructionEditor> makeEditor(bool combinational) const
    {
        auto editor = std::make_unique<InstructionEditor>();
        editor->setUserDialogs(dialogs);
        editor->setNodeHooks(hooks);
        editor->setInstructionTypeFilter(combinational ? combinationalInstructionTypes() : sequentialInstructionTypes());
        editor->setSectionHeaderFormat(combinational ? S("C1((组合逻辑))-->") : S("L1([时序逻辑])-->"));
        editor->setWarningPresenter([](const QString& title, const QString& text) {
            ADD_FAILURE() << (title + "|" + text).toStdString();
        });
        return editor;
    }
    template <typename Page>
    static Page* open(InstructionEditor& editor, int type)
    {
        editor.typeCombo->setCurrentIndex(editor.typeCombo->findData(type));
        return qobject_cast<Page*>(editor.page(type));
    }

    void expectRoundTrip(const RoundTripCase& c) const
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<InstructionEditor> writer = makeEditor(c.combinational);
        writer->show();
        writer->typeCombo->setCurrentIndex(writer->typeCombo->findData(c.type));
        c.fill(writer->page(c.type));
        const QString line = writer->generateCurrentInstruction();
        EXPECT_TRUE(line.endsWith(S(c.body))) << line.toStdString();

        std::unique_ptr<InstructionEditor> reader = makeEditor(c.combinational);
        ASSERT_TRUE(reader->parseInstructionString(line));
        EXPECT_EQ(reader->currentInstructionType(), c.type);
        EXPECT_EQ(reader->generateCurrentInstruction(), line);
        QApplication::processEvents();
    }

    // A line read into a fresh editor of its section kind and written back
    // without touching a field comes back as it was (`written` when the
    // page writes an equivalent text of its own).
    void expectKept(const char* line, bool combinational, const char* written = nullptr, int delayUnit = 10) const
    {
        SCOPED_TRACE(line);
        std::unique_ptr<InstructionEditor> editor = makeEditor(combinational);
        editor->setDelayUnit(delayUnit);
        ASSERT_TRUE(editor->parseInstructionString(S(line)));
        EXPECT_EQ(editor->generateCurrentInstruction(), S(written ? written : line));
    }

    TypedVariableManager* store = nullptr;
    std::shared_ptr<ScriptedUserDialogs> dialogs;
    NodeHooks hooks;
};

}  // namespace pagetest
