// Looking into the thread's queues for a key without reading the input around it.
#pragma once

#include "platform/win/WinTypes.h"

// Whether a press of VirtKey waits among the thread's posted messages or its input (as collected from the toolkit
// so far; PeekMessage collects more). When one does, it and the key presses and releases queued before it are taken
// off the queue, their key state applied as if they had been read, and TRUE is returned; otherwise nothing is
// taken. Other input (mouse, input methods) stays queued as it was, in order.
BOOL TakeQueuedKeyPress(UINT VirtKey);
