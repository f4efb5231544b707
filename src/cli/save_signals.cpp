// The signal handlers of camview-obj: the model library removes its temporary files, then the
// signal ends the program with its own status.
#include "cli/save_signals.h"

#include <signal.h>

#include "camview/model/obj_model.h"

namespace {

void onEndingSignal(int number) {
    ObjModel::removeUnfinishedSaves();
    // The signal is blocked while its handler runs: once the default action is back, raising it
    // again ends the program when the handler returns.
    signal(number, SIG_DFL);
    raise(number);
}

}  // namespace

void handleSignalsDuringSaves() {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&action.sa_mask, number);
    }
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction previous {};
        // A signal that the program was started ignoring (nohup, a shell's background job)
        // stays ignored.
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(number, &action, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
}
