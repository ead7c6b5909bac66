package org.tessarin.com;

/** Entries of the test shell's own helper library. */
public class VekTestShell {
    /** What the library's JNI_OnLoad answers for this VM. */
    public static native int nativeOnLoadAnswer();
    public static native void nativeSetPackagePath(String path);
    public static native void nativeUseVirtualClock(double start);
    /** Advances the virtual clock by dt and runs one frame, count times. */
    public static native void nativeRunFrames(int count, double dt);
    /** Writes through a null pointer. */
    public static native void nativeCrash();
}
