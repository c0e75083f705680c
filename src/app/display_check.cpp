/*
 * Opens the Qt application only when it has a screen to open; otherwise it writes one line to
 * standard error saying what to do and ends with status 2. openPanelApplication first checks
 * whether the start would go to X11 without DISPLAY, and gives a help request the offscreen
 * platform instead. While the QApplication is built, MessagesHeld installs holdMessage, which
 * keeps Qt's messages and turns a fatal one into the same exit. Its destructor restores the
 * earlier handler and replays the held messages in order.
 */
#include "display_check.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "service_manager.h"

namespace {

[[noreturn]] void noDisplay(const QByteArray &display)
{
    constexpr char whatToDo[]
        = "start it with scripts/run.sh, which makes a screen of its own, or set DISPLAY to a "
          "running X server";
    const char *error = vantor::service::priorityPrefix(vantor::service::Priority::Error);
    if (display.isEmpty())
        std::fprintf(stderr, "%svantor-station: no display to show the panel on: %s\n", error,
                     whatToDo);
    else
        std::fprintf(stderr, "%svantor-station: cannot open the display %s: %s\n", error,
                     display.constData(), whatToDo);
    std::fflush(stderr);
    // _Exit ends the program at once, without atexit handlers or static destructors, which is why
    // stderr is flushed by hand first.
    std::_Exit(2);
}

bool hasArgument(int argc, char **argv, std::initializer_list<const char *> names)
{
    // Starts at 1 to skip the program's name; a match with any of the names, anywhere on the line,
    // counts.
    for (int i = 1; i < argc; ++i) {
        for (const char *name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

// The context's strings are Qt's own literals, which live as long as the program.
struct HeldMessage
{
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

std::vector<HeldMessage> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // noDisplay never returns, so the program ends here before Qt's own abort.
    if (type == QtFatalMsg)
        noDisplay(qgetenv("DISPLAY"));
    heldMessages.push_back(
        {type, context.file, context.line, context.function, context.category, text});
}

class MessagesHeld
{
public:
    MessagesHeld()
        : m_previous(qInstallMessageHandler(holdMessage))
    {
    }
    ~MessagesHeld()
    {
        qInstallMessageHandler(m_previous);
        for (const HeldMessage &m : heldMessages)
            qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                              m.text);
        heldMessages.clear();
    }
    MessagesHeld(const MessagesHeld &) = delete;
    MessagesHeld &operator=(const MessagesHeld &) = delete;

private:
    QtMessageHandler m_previous;
};

void checkDisplaySet(int argc, char **argv)
{
    if (hasArgument(argc, argv, {"-platform", "--platform"}))
        return;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // With QT_QPA_PLATFORM unset, X11 is assumed only when WAYLAND_DISPLAY is empty too; when it
    // is set, it counts as X11 only if it starts with "xcb".
    const bool x11 = platform.isEmpty() ? qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                        : platform.startsWith("xcb");
    if (!x11 || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    if (hasArgument(argc, argv, {"-h", "--help", "--help-all", "-?"})) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    noDisplay({});
}

} // namespace

QApplication openPanelApplication(int &argc, char **argv)
{
    checkDisplaySet(argc, argv);
    // Built after the check and before QApplication, so that the messages from opening the display
    // are held; it is destroyed after the returned QApplication exists, which replays them.
    const MessagesHeld held;
    return QApplication(argc, argv);
}
