package org.tessarin.com;

/**
 * The shell's folders, answered to the library's folder queries, and the
 * device's language, identifier and package version.
 */
public class VekShell {
    static final String LANGUAGE = "en-GB";
    static final String DEVICE_UUID = "test-device-0001";
    static final String BUNDLE_VERSION = "1.2.3";

    static String internalFilesDir = "";
    static String externalFilesDir = "";
    static String externalStorageDir = "";
    static int folderQueries = 0;

    public static String getInternalFilesDir() {
        folderQueries++;
        return internalFilesDir;
    }

    public static String getExternalFilesDir() {
        folderQueries++;
        return externalFilesDir;
    }

    public static String getExternalStorageDir() {
        folderQueries++;
        return externalStorageDir;
    }

    public static String getCurrentLanguage() {
        return LANGUAGE;
    }

    public static String getDeviceUUID() {
        return DEVICE_UUID;
    }

    public static String getBundleVersion() {
        return BUNDLE_VERSION;
    }
}
