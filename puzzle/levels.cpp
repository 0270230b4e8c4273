/*
 * Holds the goal layouts as compact strings and turns one into a letter grid on request.
 * parseLevel does the reading in both places it is needed: during compilation over the whole
 * catalogue, and at run time for the single level that levelGoal is asked for. The compile-time
 * pass is what lets the run-time one skip its error check. The position of a string is its level
 * index, so moving one also changes which stored par goes with it.
 */
#include "puzzle/levels.h"

// The goal layouts, in order of play; "_" is a blank cell, "-" ends a row.
constexpr const char* const levelCatalogue[levelCount] = {
    "_F_-MOM-_R_",
    "FIT-__A-__P",
    "FEE-A_A-R_R",
    "BIG-A__-DOG",
    "ARE-SAD-_D_",
    "HEW-_G_-AGE",
    "BAN-_WE-GET",
    "TAP-O_A-TAR",
    "RAM-OWE-ME_",
    "RAW-ORE-BET",
    "H__-U_O-GIN-__E",
    "RAP-A__-TAR-E__",
    "WAR-_R_-WMD-_Y_",
    "ZEN-E_U-URN-S__",
    "AFT-M_E-PUN-__T",
    "RAM-O_O-MAW-__S",
    "DOE-O_B-RIB-M_S",
    "RUM-A_I-G_N-EAT",
    "ANY-ROE-M_L-SOL",
    "CAB-R_R-ODE-WOW",
    "__H_-_WE_-CHAP-_OR_",
    "VIEW-_M_O-_PAW-_S__",
    "DOGS-I_O_-G_O_-SAD_",
    "_BET-_R_A-GAWK-_N_E",
    "SPAR-_A_A-WRIT-_T_E",
    "JEMS-E_A_-SUCH-T_E_",
    "AFAR-_I_A-_SOY-OH_S",
    "MIST-A__A-PLUM-SO_E",
    "PIKE-E_A_-GALA-STEM",
    "ACES-RAGE-CROW-HE__",
    "ACES-_R__-FUTZ-_S__-_T__",
    "WISE-H_H_-I_A_-T_R_-ELK_",
    "YAWN-E_O_-AWRY-R_T_-__H_",
    "BATS-R_R_-I_U_-SASH-K_T_",
    "BRA_-LARD-ANT_-S___-THUS",
    "HOBO-_DEW-NOEL-_R__-_SPY",
    "_C_O-SHOW-EARN-TREE-_T_D",
    "G_B_-RULE-EGAD-E_C_-NUKE",
    "SLOB-HEAR-OGRE-A__A-LACK",
    "PEAR-OGRE-WORN-E_AT-RAY_",
    "B___-RYE_-E___-A___-DELI-____",
    "_H_B-_A_R-_S_E-STEW-_Y_E-___D",
    "TONS-W___-EAST-L___-VEER-E___",
    "___N-__TO-_HER-NEST-OATH-_D__",
    "_O_A-IDES-_I_H-BONE-_U_S-_S__",
    "E_S_-INCH-G_E_-HENS-T_T_-Y_S_",
    "BRAT-O___-WENT-_W_O-LEFT-_S_E",
    "_AGE-T_I_-WALL-I_L_-SHED-T_D_",
    "HOW_-_PRY-PIE_-INN_-TECH-S_H_",
    "BOWS-R_A_-URGE-N_E_-CORE-H_S_",
    "_M___-WASH_-_M_E_-_MORE-_O_E_-STUB_-_H_Y_",
    "_S___-QUACK-US_R_-AH_A_-KITTY-E__E_-___S_",
    "_S_T_-ANKH_-_A_I_-_PREY-_P_V_-LEVER-_R_S_",
    "_F__W-GRAPE-_I__S-_GOAT-_H__E-STEER-____N",
    "_G_B_-CLUES-_U_E_-STATE-_T_L_-BORE_-_N_S_",
    "SPAR_-ORCA_-NERD_-STEAL-_E_R_-_N___-ADS__",
    "CREST-R_L_W-E_B_I-A_O_S-T_W_T-E___E-DRIED",
    "G_A__-RUGBY-O_I__-UGLY_-CREED-HA_A_-_BORE",
    "S_C_A-TALES-A_E__-TRAIN-E_R_O-L_E_E-YODEL",
    "AMBER-_Y__A-BLAST-EARN_-ARMOR-S__R_-TRITE",
    "___P__-_ARRAY-C__I__-H__C__-AGREED-L__L__-I__E__-C__S__-ERASE_",
    "REVAMP-E_A___-NORWAY-O_I___-VIA___-A_B___-TALLY_-E_E___-D_____",
    "HELIUM-Y_I___-D_T_A_-R_H_R_-O_I_S_-G_U_E_-E_MINT-N___I_-____C_",
    "FRESCO-E____X-MOJAVE-I_E__N-NASAL_-I_U_A_-N_I_N_-E_T_C_-____E_",
    "H_WHIP-U____E-BRAVER-R____E-I____N-SALMON-__E__I-__A__A-ANNUAL",
    "_SOGGY-S_R__E-U_I__S-BAGEL_-L_A__T-E_MIME-T_I__N-_____T-LEAVES",
    "QUESTS-U_T_E_-ETHOS_-R_E_S_-I_R_E_-E_E_L_-SCARAB-__L_TO-___WET",
    "__PUNT-C_UP__-HAMPER-A_PEN_-THERE_-T_D_R_-E__AGE-RUGBY_-___S__",
    "T_P_P_-IMAGES-E_N_R_-RECOUP-S_A__U-_SKIER-C_E__P-A____L-TURTLE",
    "MARVIN-I__I_U-NO_RUM-T__G_B-S__ILL-_ANNOY-__E_V_-_TRUE_-GOD___",
    "__A_SO-_SWEAR-S_K_L_-L_WHIM-O_A_V_-BURLAP-__D_TO-HOLIER-__Y__E",
    "____B_-_AQUA_-__U_R_-__E_L_-VARIED-__I_Y_-__E___-PEDDLE-______",
    "O_TEAM-L_R__I-DRIP_N-_AN__S-KNIGHT-I_D__R-NEAR_E-G_D__L-S__HAS",
    "BRUISE-A_N__N-T_D__R-T_E__A-E_R__G-R_H__E-E_A__D-DINER_-__D___",
    "__BEGS-SEE___-__LEAD-SPA___-__TRAM-WOE___-__DEAL-EEL___-__YELL",
};

namespace {

// Runs parseLevel as a constant expression. For "_F_-MOM-_R_" each "-" closes a row of 3 and fixes
// the width; the last row has no "-" after it and is checked once the text ends, giving 3 x 3.
constexpr bool everyLevelParses() {
    // With fewer strings than levelCount the remaining entries would be null, and reading those
    // cannot be a constant expression, so a short catalogue stops the build as well.
    for (const char* text : levelCatalogue)
        if (!parseLevel(text)) return false;
    return true;
}
// This checks the format alone; it does not look at whether the runs of letters are words.
static_assert(everyLevelParses(), "every level string is a well-formed grid");

}  // namespace

// The index must be 0 to levelCount - 1, as it is not checked. The result is dereferenced without
// a test because the assertion above has parsed the same strings. Each call parses again and
// returns a separate grid the caller may change.
LetterGrid levelGoal(int levelIndex) { return *parseLevel(levelCatalogue[levelIndex]); }
