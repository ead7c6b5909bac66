package org.tessarin.com;

/** The activity's entries into the library. */
public class VekActivity {
    public static native void nativeNetworkSwitch(int kind);
    public static native void nativeExit();
}
