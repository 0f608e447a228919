package android.net;

import android.os.Parcelable;
import tockwise.test.Calls;

public final class Uri implements Parcelable {
    private final String text;

    private Uri(String text) { this.text = text; }

    public static Uri parse(String uriString) {
        Calls.record("parse", uriString);
        return new Uri(uriString);
    }

    @Override
    public String toString() { return "Uri(" + text + ")"; }
}
