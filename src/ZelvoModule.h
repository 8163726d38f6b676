#pragma once

namespace zvo {
// What loading the library does: the task library becomes the control's task
// holder and the control's class factory is registered. Safe to call again.
void initializeModule();
}
