#pragma once

// The main of a benchmark over node contents: Qt on the offscreen platform,
// no log lines, and the content view installed as the nodes' content.

#include "bench_main.h"

#include "node_content/node_content_widget.h"

#include <QApplication>

namespace benchsupport {

inline int runNodeContentBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    dropLogLines();
    QDMNodeContentWidget::installAsNodeContent();
    runBenchmarks(argc, argv);
    return 0;
}

} // namespace benchsupport
