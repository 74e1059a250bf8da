// A signed library with only the first of the portal's exports, for the
// loader's test of a missing export.

extern "C" __declspec(dllexport) bool PortalInitialize (unsigned) {
    return true;
}
