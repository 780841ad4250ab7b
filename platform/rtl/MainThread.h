#pragma once
// Whether the caller runs on the thread of the application object (false when there is none).

namespace rtl
{
bool OnMainThread();
} // namespace rtl
