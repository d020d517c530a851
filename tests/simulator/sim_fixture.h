#pragma once

// A project encoded by the real encoder and image builder and loaded into
// the simulated controller.
#include "../encoding/image_fixture.h"
#include "simulator/controller_simulator.h"

#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

namespace simtest {

using imagetest::Project;

// One sequential thread: head, the lines, foot.
inline QString program(const QStringList& lines, int thread = 1)
{
    const QString n = QString::number(thread);
    return (QStringList{QStringLiteral("L%1([段头])-->").arg(n)} + lines + QStringList{QStringLiteral("E%1([段尾])").arg(n)})
        .join(QLatin1Char('\n'));
}

// One combinational thread: head, the lines, foot.
inline QString rungs(const QStringList& lines, int thread = 1)
{
    const QString n = QString::number(thread);
    return (QStringList{QStringLiteral("C%1_T%1((组合逻辑_段头))-->").arg(n)} + lines
            + QStringList{QStringLiteral("F%1_T%1((组合逻辑_段尾))").arg(n)})
        .join(QLatin1Char('\n'));
}

inline QString joined(const QStringList& parts) { return parts.join(QLatin1Char('\n')); }

class SimulatorTest : public imagetest::ImageTest {
protected:
    // The image text of the project; fails the test when it does not encode.
    QString imageOf(Project& project)
    {
        testsupport::LogCapture quiet;
        auto encoder = project.encoder();
        EXPECT_TRUE(encoder->generateGlobalEncoding());
        return encoder->getStructuredArrayRaw();
    }

    QByteArray bytesOf(Project& project) { return Tessary::PlcWkParser::hexStringToBytes(imageOf(project)); }

    // Loads and starts the project on a fresh controller; the caller scans.
    void load(Project& project)
    {
        const QString text = imageOf(project);
        m_sim = std::make_unique<Tessary::ControllerSimulator>();
        ASSERT_TRUE(sim().load(text)) << sim().errorText().toStdString();
        ASSERT_TRUE(sim().start());
    }

    void scans(int n)
    {
        for (int i = 0; i < n; ++i)
            sim().scan();
    }

    void run(Project& project, int n)
    {
        load(project);
        scans(n);
    }

    std::string logText() const { return sim().log().join(QLatin1Char('\n')).toStdString(); }

    bool logHas(const QString& text) const
    {
        for (const QString& line : sim().log())
            if (line.contains(text))
                return true;
        return false;
    }

    Tessary::RegisterBanks& banks() { return sim().banks(); }

    // The controller of the last load.
    Tessary::ControllerSimulator& sim() { return *m_sim; }
    const Tessary::ControllerSimulator& sim() const { return *m_sim; }

private:
    std::unique_ptr<Tessary::ControllerSimulator> m_sim = std::make_unique<Tessary::ControllerSimulator>();
};

} // namespace simtest
