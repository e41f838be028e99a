/*
 * Starts the console. It reads the command line inside a bare QCoreApplication, so --help,
 * --version and wrong usage end before any display is needed. It then builds the GUI application,
 * loads any replay log, settles the settings path and hands all of it to ConsoleApp. parseOptions
 * turns the options into ConsoleOptions and leaves the replay file name in an out parameter,
 * because the log is loaded only once the QApplication exists. The exit codes are 0 after
 * --version, 1 for an unreadable --true-ve file or replay log, and 2 for a replay pace that
 * applyReplayPace refuses.
 */
#include "platform/display_socket.h"
#include "settings/settings_location.h"
#include "sim/sim_arguments.h"
#include "ui/app/console_app.h"
#include "ui/app/file_chooser.h"
#include "ui/app/flasher_controller.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The settings live beside the program, named after it with the extension ".INI"; where that
// folder cannot be written (an installed console), in the user's configuration folder.
QString defaultSettingsPath()
{
    // applicationFilePath needs an application object, so this runs only from parseOptions or main
    // while one exists. For example, /opt/tk/tallyhawk-console gives
    // /opt/tk/tallyhawk-console.INI: completeBaseName drops only the last suffix.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString beside = program.absolutePath() + QLatin1Char('/') + program.completeBaseName()
        + QStringLiteral(".INI");
    // The configuration folder is named after the application name, which main sets to "TKC"
    // before either call. That way the path shown in the help text and the path used later agree.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const std::filesystem::path chosen = th::ChooseSettingsPath(
        th::ToFsPath(beside), QFileInfo(program.absolutePath()).isWritable(), th::ToFsPath(config));
    // decodeName turns local 8-bit file-name bytes back into a QString, the reverse of the
    // encodeName used for the replay file.
    return QFile::decodeName(QByteArray::fromStdString(chosen.string()));
}

// "builtin" picks the built-in map without touching the disk, so a file of that name must be given
// with a path such as ./builtin. On a read failure it prints the reader's message and returns
// false, and parseOptions then exits with 1.
bool TakeTrueVe(const QString& file, th::ConsoleOptions& options)
{
    if (file == QStringLiteral("builtin")) {
        options.trueVe = th::builtInTrueVe();
        return true;
    }
    std::string error;
    options.trueVe = th::readTrueVe(th::ToFsPath(file), error);
    if (!options.trueVe)
        std::fprintf(stderr, "tallyhawk-console: --true-ve: %s\n", error.c_str());
    return options.trueVe.has_value();
}

th::ConsoleOptions parseOptions(const QCoreApplication& app, QString& replayFile)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tallyhawk Console\n\nSettings file: %1")
                                         .arg(QDir::toNativeSeparators(defaultSettingsPath())));
    parser.addHelpOption();
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Print the program's version."));
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Use this serial device for the logger."), QStringLiteral("DEVICE"));
    const QCommandLineOption demo(
        QStringLiteral("demo"), QStringLiteral("Use the built-in simulated logger."));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("Read and write this settings file."), QStringLiteral("FILE"));
    const QCommandLineOption tunePage(QStringLiteral("tune-page"),
        QStringLiteral("Open the tune window on this page (0 Parameters, 1 VE, 2 Spark, 3 Target "
                       "AFR, 4 Tables) once a calibration is held."),
        QStringLiteral("PAGE"));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("Serve this saved log from the built-in logger, at its own pace."),
        QStringLiteral("FILE.dat"));
    const QCommandLineOption speed(QStringLiteral("speed"),
        QStringLiteral("Replay X times as fast (0.01 to 100, default 1)."), QStringLiteral("X"));
    const QCommandLineOption loop(
        QStringLiteral("loop"), QStringLiteral("Start the replay again after its last frame."));
    const QCommandLineOption trueVe(QStringLiteral("true-ve"),
        QStringLiteral("With --demo: an engine whose air/fuel ratio follows the calibration's VE "
                       "against the VE map of FILE.bin as its true VE (\"builtin\": the default "
                       "VE, 12 % more from 80 to 125 kPa)."),
        QStringLiteral("FILE.bin"));
    const QCommandLineOption covering(QStringLiteral("covering-drive"),
        QStringLiteral("With --demo: a five-minute drive over the whole map."));
    parser.addOptions(
        {version, port, demo, settings, tunePage, replay, speed, loop, trueVe, covering});
    parser.process(app);
    if (parser.isSet(version)) {
        std::printf("tallyhawk-console %s\n", TALLYHAWK_VERSION);
        std::exit(0);
    }
    replayFile = parser.value(replay);
    bool numbered = false;
    // toInt fails on an empty value (option not given) and on non-numbers such as "x", and both
    // give -1. "3" gives page 3. The number is passed on without a range check here.
    const int page = parser.value(tunePage).toInt(&numbered);
    // The braces fill ConsoleOptions by position: port, settings file, demo and tune page must
    // stay its first four members in that order.
    th::ConsoleOptions options{
        parser.value(port), parser.value(settings), parser.isSet(demo), numbered ? page : -1};
    options.coveringDrive = parser.isSet(covering);
    if (parser.isSet(trueVe) && !TakeTrueVe(parser.value(trueVe), options))
        std::exit(1);
    // The speed is passed as text and only when the option was given, so applyReplayPace can tell
    // an absent --speed from a given one.
    const std::optional<std::string> speedText = parser.isSet(speed)
        ? std::optional<std::string>(parser.value(speed).toStdString())
        : std::nullopt;
    // applyReplayPace fills options.replayPace and returns an empty string when the combination of
    // --replay, --speed and --loop is accepted. Otherwise it returns the message printed before
    // exit code 2.
    const std::string wrong = th::applyReplayPace(
        parser.isSet(replay), speedText, parser.isSet(loop), options.replayPace);
    if (!wrong.empty()) {
        std::fprintf(stderr, "tallyhawk-console: %s\n", wrong.c_str());
        std::exit(2);
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    // On X11 the window is updated in small pieces, 18 times a second. Through shared memory
    // each piece costs the console a completion event from the server and a wake-up of its
    // event thread; sent over the socket, far less (measured: a third fewer wake-ups).
    qputenv("QT_XCB_NO_MITSHM", "1");
    QString replayFile;
    th::ConsoleOptions options;
    {
        // The arguments are read before the GUI starts, so --help, --version and wrong usage
        // need no display.
        QCoreApplication arguments(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("TKC"));
        options = parseOptions(arguments, replayFile);
    }
    // Only one application object may exist at a time, so the argument reader lives in its own
    // block and is gone before this one is built.
    QApplication app(argc, argv);
    th::WidenDisplaySocket();
    QApplication::setApplicationName(QStringLiteral("TKC"));
    th::ReplayLoad replay;
    if (!replayFile.isEmpty()) {
        // encodeName gives the local 8-bit bytes the file system expects, so names outside ASCII
        // still open.
        replay = th::LoadReplayLog(QFile::encodeName(replayFile).toStdString());
        // A log that cannot be loaded stops the program before any window appears.
        if (!replay.log) {
            std::fprintf(stderr, "tallyhawk-console: cannot replay: %s\n", replay.error.c_str());
            return 1;
        }
    }
    // A path given with --settings is used as it stands. Only the default path gets its folders
    // made.
    if (options.settings.isEmpty()) {
        options.settings = defaultSettingsPath();
        // The settings writer makes the file, not the folders above it.
        (void)QDir().mkpath(QFileInfo(options.settings).absolutePath());
    }
    // When --replay was not given, replay.log is still empty and is handed on as such.
    th::ConsoleApp console(options, std::move(replay.log));
    (void)th::FlasherController::DeployBesideConsole();
    console.window().show();
    console.tellKeptRecording();
    console.offerLeftRecording();
    return QApplication::exec();
}
