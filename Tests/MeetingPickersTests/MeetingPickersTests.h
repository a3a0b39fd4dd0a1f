/*
 * Declares three QObject test classes for the meeting pickers: rules checked as tables, picker
 * models run against a local service, and the views. Qt Test finds the tests through the private
 * slots and calls them in declaration order.
 */
#pragma once

#include <QObject>

class PickerRulesTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    /* Not a test itself: Qt Test calls the slot ending in _data first, then runs its partner once
       for each row added. */
    void cardOrigin_data();
    void cardOrigin();
    void styleSearch_data();
    void styleSearch();
    void styleRules();
    void recordingLength_data();
    void recordingLength();
    void recordingRows_data();
    void recordingRows();
    void recordingListLeavesOutDiscarded();
    void versionNumbering_data();
    void versionNumbering();
    void versionRecorder_data();
    void versionRecorder();
    void versionMarks();
};

class PickerServiceTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void switchesTheStyle();
    void refusedStyleComesBack();
    void showsAndPinsAVersion();
    void failedPinKeepsTheVersions();
    void laterVersionWinsOverASlowerOne();
    void choosesTheRecording();
    void liveContentHidesRecordingAndVersion_data();
    void liveContentHidesRecordingAndVersion();
};

class PickerViewTests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dropdownsWideAndNarrow();
    void clickOutsideOnlyCloses();
    void hiddenButtonDrawsNothing();
    void manyVersionsMakeTheRowsInView();
    void rowLooks();
    void popoverMenu();
};
