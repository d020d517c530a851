// Reads a program image as the dump mode prints it ("0XAA, 0X55, ...") from
// a file or standard input, runs N scans of 10 ms and prints every register
// that is not zero ("NAME INDEX VALUE") and then the log lines. Errors go to
// standard error with a non-zero exit code.
#include "simulator/controller_simulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    int scans = 1;
    QString path;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--scans") && i + 1 < args.size()) {
            bool ok = false;
            scans = args[++i].toInt(&ok);
            if (!ok || scans < 0) {
                std::fprintf(stderr, "扫描次数无效：%s\n", qPrintable(args[i]));
                return 2;
            }
        } else if (path.isEmpty()) {
            path = args[i];
        } else {
            std::fprintf(stderr, "用法：simprobe [--scans N] [文件]\n");
            return 2;
        }
    }
    QFile file;
    if (path.isEmpty() || path == QLatin1String("-")) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            std::fprintf(stderr, "无法读取标准输入\n");
            return 3;
        }
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "无法打开文件：%s\n", qPrintable(path));
            return 3;
        }
    }
    const QString text = QString::fromUtf8(file.readAll());
    Tessary::ControllerSimulator sim;
    if (!sim.load(text)) {
        std::fprintf(stderr, "程序镜像无法解析：%s\n", sim.errorText().toUtf8().constData());
        return 4;
    }
    if (!sim.start()) {
        std::fprintf(stderr, "程序镜像没有线程\n");
        return 5;
    }
    for (int i = 0; i < scans; ++i)
        sim.scan();
    QTextStream out(stdout);
    for (const QString& line : sim.nonZeroRegisters())
        out << line << '\n';
    for (const QString& line : sim.log())
        out << line << '\n';
    return 0;
}
