// How camview-obj ends on a signal while it saves: without leaving a temporary file behind.
#pragma once

// Makes SIGTERM, SIGINT and SIGHUP remove the temporary files of a save under way before they
// end the program as they would have, and ignores SIGXFSZ, so that a file larger than the
// process's limit fails its save with an error instead of killing the program silently.
void handleSignalsDuringSaves();
