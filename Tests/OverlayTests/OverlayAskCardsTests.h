#pragma once

// The Ask sidebar's answer cards, mention chips and source tooltips against the local service,
// its view offscreen with pictures, and the overlay's spring curves.

#include <QObject>

class OverlayAskCardsTests : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void togglingAnItemChangesOnlyThatItem_data();
    void togglingAnItemChangesOnlyThatItem();
    void aToggleWhileOneRuns_data();
    void aToggleWhileOneRuns();
    void aCallWithoutItemsIsOfferedTheOpenOnes();
    void questionMentionsBecomeChips_data();
    void questionMentionsBecomeChips();
    void everyMentionHasItsChip_data();
    void everyMentionHasItsChip();
    void sidebarWithCardsChipsAndTips();
    void smallControlsKeepTheirPlaceAndClickAsDrawn();
    void answersShowTheirAsSentTextInTheSidebar();
    void aReaderWhoScrolledUpStays();
    void springsPlayTheirCurves_data();
    void springsPlayTheirCurves();
};
