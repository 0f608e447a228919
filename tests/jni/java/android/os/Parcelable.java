package android.os;

// Marker: what an Intent's Parcelable extra accepts.
public interface Parcelable {}
