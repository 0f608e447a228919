package android.content;

import android.os.Parcelable;
import tockwise.test.Calls;

// The members a share uses, with the platform's constant values and signatures.
public class Intent implements Parcelable {
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";

    private final int id;
    private String action;

    public Intent() {
        id = Calls.nextId();
        Calls.record("Intent", "#" + id);
    }

    public Intent setAction(String action) {
        Calls.record("setAction", "#" + id + " " + action);
        this.action = action;
        return this;
    }

    public Intent setType(String type) {
        Calls.record("setType", "#" + id + " " + type);
        return this;
    }

    public Intent putExtra(String name, Parcelable value) {
        Calls.record("putExtra", "#" + id + " " + name + " = " + value);
        return this;
    }

    public Intent putExtra(String name, String value) {
        Calls.record("putExtra", "#" + id + " " + name + " = \"" + value + "\"");
        return this;
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Calls.record("createChooser", target + " " + title);
        Intent chooser = new Intent();
        chooser.action = ACTION_CHOOSER;
        return chooser;
    }

    @Override
    public String toString() { return "Intent#" + id + "(" + action + ")"; }
}
