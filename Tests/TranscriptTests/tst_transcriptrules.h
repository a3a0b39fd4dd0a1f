/*
 * Declares a Qt Test suite for transcript rules; the test runner finds the private slots through
 * the meta-object and calls them in declaration order.
 */
#pragma once

#include <QObject>

class TranscriptRulesTests : public QObject {
    Q_OBJECT
private slots:
    /* Qt Test pairs this with fileGrouping by the _data suffix and runs that slot once per row, so
       rename both together. */
    void fileGrouping_data();
    void fileGrouping();
    void groupFieldsAndColours();
    void wordTokens_data();
    void wordTokens();
    void editedTextTakesItsOwnWords();
    void liveRuns();
    void editOps_data();
    void editOps();
    void searchParsing_data();
    void searchParsing();
    void searchMatches_data();
    void searchMatches();
    void foldingMap();
    void searchFiltering_data();
    void searchFiltering();
    void blocksKeepTheListGiven();
    void timestamps_data();
    void timestamps();
    void clockTexts();
    void playbackLookup_data();
    void playbackLookup();
    void playbackLookupLongTranscript();
    void speakerPicture_data();
    void speakerPicture();
};
