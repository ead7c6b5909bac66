package org.tessarin.com;

import java.io.File;

/** Receives native crash reports from the library. */
public class NativeExceptionHandler {
    public static native void nativeSetReportsDirectory(String folder);
    public static native void nativeRelease();

    /** Called by the library on the crashing thread once the dump is written. */
    public static void handleException(NativeException e) {
        File dump = new File(e.getDumpPath());
        System.out.println("handleException " + e.getDumpPath() + " exists=" + dump.isFile() + " size=" + dump.length());
        System.out.flush();
    }
}
