// The Explorer thumbnail handler's object: IThumbnailProvider with
// IInitializeWithStream, in process. It reads the track only through the
// stream it is given (at most one byte more than the largest track), never
// writes, and keeps nothing but that stream between Initialize and
// GetThumbnail; every failure, an exception included, comes back as an
// HRESULT, so no input can bring the host process down.
#pragma once

#include <windows.h>

namespace rb::platform::win32 {

// A new provider, asked for by riid; the module's object count goes up
// while it lives (win32thumbnailserver.cpp).
HRESULT create_thumbnail_provider(REFIID riid, void** object);

// The live objects and locks of the module, for DllCanUnloadNow.
void module_object_added();
void module_object_removed();
bool module_in_use();

}  // namespace rb::platform::win32
