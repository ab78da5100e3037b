#pragma once

// A loopback port nothing listens on (bound once to find it, then released).
int closedLoopbackPort();
