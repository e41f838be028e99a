// The program the console starts to update the logger's software: it is given the logger's
// port and an update file, checks the file record by record and shows what it found. The
// logger's boot-loader protocol is not part of this system, so it sends nothing to the port.

#include "srecord_check.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int kExitGood = 0;
constexpr int kExitBadFile = 1;
constexpr int kExitUsage = 2;

const char* const kNotFlashed
    = "This program checks update files only. The logger's boot-loader protocol is not part of "
      "it: nothing was sent to the logger and nothing on the logger was changed.\n";

struct Outcome {
    std::string text;
    int exitCode = kExitGood;
};

Outcome Examine(const std::string& port, const std::string& file)
{
    std::string text = "Port: " + port + "\nUpdate file: " + file + "\n\n";
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {text + "The update file cannot be read.\n\n" + kNotFlashed, kExitBadFile};
    std::ostringstream content;
    content << in.rdbuf();
    const th::srec::Report report = th::srec::CheckSRecords(content.str());
    text += th::srec::DescribeReport(report) + "\n" + kNotFlashed;
    return {text, report.ok() ? kExitGood : kExitBadFile};
}

int ShowWindow(int argc, char** argv, const Outcome& outcome)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tallyhawk Update File Check"));
    auto* view = new QPlainTextEdit(QString::fromStdString(outcome.text), &window);
    view->setReadOnly(true);
    view->setFont(QFont(QStringLiteral("monospace")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QWidget::close);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(buttons);
    window.resize(640, 420);
    window.show();
    app.exec();
    return outcome.exitCode;
}

} // namespace

// Usage: tallyhawk-flasher [--text] PORT FILE. --text prints the report instead of showing it.
int main(int argc, char** argv)
{
    const bool textOnly = argc > 1 && std::string(argv[1]) == "--text";
    const int first = textOnly ? 2 : 1;
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: %s [--text] PORT UPDATE-FILE.s19\n", argv[0]);
        return kExitUsage;
    }
    const Outcome outcome = Examine(argv[first], argv[first + 1]);
    std::fputs(outcome.text.c_str(), stdout);
    std::fflush(stdout);
    return textOnly ? outcome.exitCode : ShowWindow(argc, argv, outcome);
}
