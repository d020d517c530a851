#pragma once

// A small project for the line checker tests: a scene with nodes that have
// content (states, actions, program text), edges between them, typed
// variables (global, local to a node, local to another node) and sensors.

#include "app/compile_driver.h"
#include "language/instruction_line_checker.h"
#include "encoding/instruction_encoder.h"
#include "graph/FlowChartScene.h"
#include "graph/node_edge.h"
#include "graph/node_node.h"
#include "graph/node_scene.h"
#include "graph/node_socket.h"
#include "node_content/node_content_widget.h"
#include "resources/base_sensor.h"
#include "resources/resource_manager.h"
#include "resources/state_config.h"
#include "support/content_scene_fixture.h"
#include "variables/typed_variable_manager.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>

// One line, the node it is checked in (by fixture name, "" = no node) and
// the exact result ("" = valid).
struct LineCase {
    const char* line;
    const char* expected;
};

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class LineCheckerTest : public ContentSceneTest {
protected:
    void SetUp() override
    {
        ContentSceneTest::SetUp();
        store = TypedVariableManager::getInstance();
        if (!store->getTable(QStringLiteral("G")))
            store->initialize(0x10000);
        store->clearAll();
        ResourceManager::getInstance()->clear();
    }

    void TearDown() override
    {
        store->clearAll();
        ResourceManager::getInstance()->clear();
        ContentSceneTest::TearDown();
    }

    std::shared_ptr<Node> makeNode(const QString& title, const QStringList& states = {},
                                   const QStringList& actions = {}, const QString& program = QString())
    {
        auto node = std::make_shared<Node>(scene, title);
        node->initUi(QList<int>{0}, QList<int>{0});
        QDMNodeContentWidget* content = QDMNodeContentWidget::of(*node);
        for (const QString& s : states)
            content->addState(s, QString());
        for (const QString& a : actions)
            content->addAction(a, QString());
        if (!program.isNull())
            content->model().setProgramCodeVerbatim(program);
        return node;
    }

    void setProgram(const std::shared_ptr<Node>& node, const QString& program)
    {
        QDMNodeContentWidget::of(*node)->model().setProgramCodeVerbatim(program);
    }

    // An edge from an output of `from` to a user input of `to`.
    void wire(const std::shared_ptr<Node>& from, const std::shared_ptr<Node>& to)
    {
        auto edge = std::make_shared<Edge>(scene, from->getOutputs().first(), to->getInputs().last(),
                                           EDGEPATHTYPE::DIRECT);
        edge->initUi();
    }

    void addGlobal(const QString& type, int index, const QString& alias = QString())
    {
        ASSERT_GE(store->getTable(type)->addVariable(type + QString::number(index), alias, true, QString(), index), 0);
    }

    void addLocal(const QString& type, int index, const std::shared_ptr<Node>& owner, const QString& alias = QString())
    {
        addLocalById(type, index, QString::number(owner->id), alias);
    }

    void addLocalById(const QString& type, int index, const QString& nodeId, const QString& alias = QString())
    {
        ASSERT_GE(store->getTable(type)->addVariable(type + QString::number(index), alias, false, nodeId, index), 0);
    }

    void addSensor(const QString& id, const QString& name, const QStringList& states = {})
    {
        auto sensor = BaseSensor::createSensor(BaseSensor::PROXIMITY, id, name);
        ASSERT_TRUE(sensor);
        StateConfig config;
        for (const QString& s : states) {
            StateDefinition d;
            d.name = s;
            config.addState(d);
        }
        sensor->setStateConfig(config);
        ASSERT_TRUE(ResourceManager::getInstance()->registerSensor(sensor));
    }

    QString check(const QString& line, const std::shared_ptr<Node>& node) const
    {
        return InstructionLineChecker(scene).validateInstructionFormat(line, node);
    }

    // Every case in the node; a failure names the line. A line the checker
    // accepts must also pass compile's encoder pass, or be named by it.
    void expectAll(const std::shared_ptr<Node>& node, std::initializer_list<LineCase> cases) const
    {
        for (const LineCase& c : cases) {
            const QString line = QString::fromUtf8(c.line);
            const QString found = check(line, node);
            EXPECT_EQ(found, QString::fromUtf8(c.expected)) << "line: " << c.line << "\nfound: " << found.toStdString();
            if (node && !*c.expected)
                expectCompileNamesEncoderRefusal(line, node);
        }
    }

    // `line` alone in a section of its kind (the thread of its prefix); a
    // sequential section first holds `declarations` (lines that declare
    // targets, with %1 for the thread).
    static QString sectionProgram(const QString& line, const QString& declarations = QString())
    {
        static const QRegularExpression prefix(QStringLiteral("^([LC])(\\d+)_"));
        const QRegularExpressionMatch m = prefix.match(line);
        const bool combinational = m.hasMatch() && m.captured(1) == QLatin1String("C");
        const QString thread = m.hasMatch() ? m.captured(2) : QStringLiteral("1");
        const QString body =
            combinational || declarations.isEmpty() ? line : declarations.arg(thread) + QLatin1Char('\n') + line;
        return (combinational ? QStringLiteral("C%1_T%1((组合逻辑_段头))-->\n%2\nF%1_T%1((组合逻辑_段尾))")
                              : QStringLiteral("L%1_T%1([时序逻辑_段头])-->\n%2\nE%1_T%1([时序逻辑_段尾])"))
            .arg(thread, body);
    }

    // The lines of `program` the encoder refuses when it is `node`'s program;
    // the node's own program is put back afterwards.
    static QList<encoding::RefusedLine> encoderRefusals(const QString& program, const std::shared_ptr<Node>& node)
    {
        NodeContent& content = node->content();
        const QString saved = content.programCode();
        content.setProgramCodeVerbatim(program);
        InstructionEncoder encoder;
        encoder.setNode(node);
        const QList<encoding::RefusedLine> refused = encoder.encodeProgram(program).refused;
        content.setProgramCodeVerbatim(saved);
        return refused;
    }

    // Compiles `line` alone in a section of its kind in `node` (its program is
    // put back afterwards): either the encoder encodes the line, or compile
    // fails and its log names the line with the encoder's reason. Compile
    // never reports success over a line the image build would refuse.
    void expectCompileNamesEncoderRefusal(const QString& line, const std::shared_ptr<Node>& node) const
    {
        const QString program = sectionProgram(line);
        const QList<encoding::RefusedLine> refused = encoderRefusals(program, node);
        NodeContent& content = node->content();
        const QString saved = content.programCode();
        content.setProgramCodeVerbatim(program);

        struct LogSink : CompileSink {
            void showAllLogLevels() override {}
            void appendLog(const QString& text) override { log << text; }
            void appendOutput(const QString& text) override { output << text; }
            void clearErrorLines(const std::shared_ptr<Node>&) override {}
            void setErrorLines(const std::shared_ptr<Node>&, const QList<int>&) override {}
            void showMessage(QWidget*, MessageKind, const QString&, const QString&) override {}
            void raiseLogDock() override {}
            void scrollLogToTop() override {}
            QStringList log;
            QStringList output;
        } sink;
        CompileDriver(sink).compileProgram(nullptr, scene, node);
        content.setProgramCodeVerbatim(saved);

        const bool compiled = sink.output.size() == 1 && sink.output.first().endsWith(QStringLiteral("当前节点程序编译无误"));
        if (refused.isEmpty())
            return;
        EXPECT_FALSE(compiled) << "compile passes a line the encoder refuses: " << line.toStdString();
        for (const encoding::RefusedLine& r : refused) {
            const QString named = QStringLiteral("指令无法编码：%1，请检查并修改 [指令: %2]\n").arg(r.reason, r.text);
            const bool reported = std::any_of(sink.log.cbegin(), sink.log.cend(),
                                              [&](const QString& entry) { return entry.endsWith(named); });
            // A line the checker refuses in this program is named by the checker instead.
            const bool checkerNamed = std::any_of(sink.log.cbegin(), sink.log.cend(), [&](const QString& entry) {
                return entry.endsWith(QStringLiteral("[指令: %1]\n").arg(r.text));
            });
            EXPECT_TRUE(reported || checkerNamed) << "compile does not name the refused line " << r.text.toStdString();
        }
    }

    TypedVariableManager* store = nullptr;
};
