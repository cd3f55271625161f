// The editor's entry point: crash and log reporting, the Qt application, the engine's start-up.

#include "EngineInitialization.h"

#include "globalincs/mspdb_callstack.h"
#include "globalincs/systemvars.h"
#include "globalincs/version.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <SDL3/SDL.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QStyleFactory>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

void memory_fault_handler(int signal_number)
{
	const ZRK_string stack = callstack_capture_text();
	fprintf(stderr, "Stack: %s\n", stack.c_str());
	_exit(signal_number);
}

void qt_message_handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
	const QByteArray text = qFormatLogMessage(type, context, message).toUtf8();
	const char* prefix = nullptr;
	switch (type) {
	case QtDebugMsg:
		prefix = "Qt Debug: %s\n";
		break;
	case QtInfoMsg:
		prefix = "Qt Info: %s\n";
		break;
	case QtWarningMsg:
		prefix = "Qt Warning: %s\n";
		break;
	case QtCriticalMsg:
		prefix = "Qt Critical: %s\n";
		break;
	case QtFatalMsg:
		dialogs_report_error(context.file != nullptr ? context.file : "Unknown", context.line, "Qt Critical: %s",
			text.constData());
		return;
	}
	outwnd_log(prefix, text.constData());
	fprintf(stderr, prefix, text.constData());
}

} // namespace

int main(int argc, char* argv[])
{
	using namespace hco::mivrel;

	signal(SIGSEGV, memory_fault_handler);

	SDL_SetAppMetadata("qtMIVREL", version_full_text(), "org.halcyra.qtmivrel");

	Mivrel_running = true;
	callstack_init();
	outwnd_open_log();
	qInstallMessageHandler(qt_message_handler);

	QCoreApplication::setOrganizationName("HCO");
	QCoreApplication::setOrganizationDomain("halcyra.org");
	QCoreApplication::setApplicationName("qtMIVREL");

	int qt_argc = argc;
	QApplication app(qt_argc, argv);
	// Qt applies the user's locale; every number the engine writes or reads uses a decimal point.
	setlocale(LC_NUMERIC, "C");
	QApplication::setStyle(QStyleFactory::create("Fusion"));

	const std::string working_directory = QDir::toNativeSeparators(QDir::currentPath()).toStdString();
	bool initialized = false;
	try {
		initialized = initializeEngine(working_directory, qt_argc, argv, nullptr, [](const SubSystem&) {
			QApplication::processEvents();
		});
	} catch (const os::dialogs::DialogException& e) {
		// Without a person to answer, a script error ends the start-up with its report.
		fprintf(stderr, "%s\n", e.what());
		shutdownEngine();
		return -1;
	}
	if (!initialized) {
		return -1;
	}

	// The main window does not exist yet: the engine starts, logs and shuts down again.
	shutdownEngine();
	callstack_shutdown();
	return 0;
}
