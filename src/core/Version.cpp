namespace vek2 {

// The system's version text, shown in logs at start.
const char* versionText() {
    return "vek2 native core 0.1";
}

} // namespace vek2
