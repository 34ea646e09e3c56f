// How long a test waits for what must come. A shared machine freezes now
// and then for hundreds of milliseconds, so the wait is generous: it runs
// out only on a fault, where what the test waits for never comes.
#pragma once

constexpr int kWaitMs = 20000;
