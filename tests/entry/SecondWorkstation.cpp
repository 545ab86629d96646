// A second host process on the database of a test: the module loaded and
// called as the host does, one step at a time as the test asks on standard
// input, so that two workstations can be interleaved exactly.
//
// Input: the connection section, one "key=value" line each, ended by an
// empty line; then commands, each answered with one line on standard output:
//   open <declarant> <declaration>   the call; "open" once its window is active
//   line <category> <description> <amount>   a line typed and stored; "ok"
//   close                             F12; "closed" and the boxes shown, "|"
//                                     between them, once the call returned
//   quit                              ends the program
#include "ModuleHarness.h"

#include "data/ModuleState.h"
#include "ui/dbaware/DBGrid.h"
#include "ui/main/TFrm_Hoofd.h"

#include <QApplication>
#include <QDir>

#include <iostream>
#include <string>

namespace {

using namespace testsupport;

std::string nextLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return "quit";
    return line;
}

void answer(const QString& text)
{
    std::cout << text.toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: gr_second_workstation <folder>\n";
        return 2;
    }
    ConnectionParameters parameters;
    for (std::string line = nextLine(); !line.empty() && line != "quit"; line = nextLine()) {
        const QString entry = QString::fromStdString(line);
        const qsizetype is = entry.indexOf(QLatin1Char('='));
        parameters.emplace_back(entry.left(is), entry.mid(is + 1));
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    ModuleHarness module(folder, parameters);

    for (std::string command = nextLine(); command != "quit"; command = nextLine()) {
        const QStringList words = QString::fromStdString(command).split(QLatin1Char(' '));
        if (words.value(0) != QLatin1String("open") || words.size() != 3) {
            answer(QStringLiteral("fout: onbekende opdracht ") + QString::fromStdString(command));
            continue;
        }
        module.clearBoxes();
        module.call(words.at(1).toInt(), words.at(2).toInt(), [&](ui::TFrm_Hoofd& w) {
            w.DBGrid_OntvRente->setFocus();
            waitForEvents();
            answer(QStringLiteral("open"));
            for (std::string step = nextLine();; step = nextLine()) {
                const QStringList s = QString::fromStdString(step).split(QLatin1Char(' '));
                if (s.value(0) == QLatin1String("line") && s.size() == 4) {
                    pressKey(Qt::Key_Insert);
                    typeLine(s.at(1), s.at(2), s.at(3));
                    pressKey(Qt::Key_Escape); // the new line the Enter started
                    answer(QStringLiteral("ok"));
                } else if (s.value(0) == QLatin1String("close") ||
                           s.value(0) == QLatin1String("quit")) {
                    pressKey(Qt::Key_F12);
                    return;
                } else {
                    answer(QStringLiteral("fout: onbekende stap ") + QString::fromStdString(step));
                }
            }
        });
        answer(
            QStringLiteral("closed ") +
            module.boxTexts().join(QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    return 0;
}
