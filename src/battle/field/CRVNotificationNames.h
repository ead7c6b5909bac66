#pragma once

// The names of the battle notifications; posters and observers use these.
namespace notification {

inline constexpr const char* AddToMap = "Notification_Add_To_Map";           // the unit put on the map
inline constexpr const char* RoleDead = "Notification_Role_Dead";            // the dead unit
inline constexpr const char* AcceptingFight = "Notification_AcceptingFight"; // the hit record
inline constexpr const char* AcceptingFightSoulPotion = "Notification_AcceptingFight_SoulPotion";
inline constexpr const char* AcceptingFightDefensePotion = "Notification_AcceptingFight_DefensePotion";
inline constexpr const char* AcceptingFightRealHitBefore = "Notification_AcceptingFight_RealHit_Before";
inline constexpr const char* AcceptingFightEnd = "Notification_AcceptingFight_End";
inline constexpr const char* StatusBegin = "Notification_Status_Begin"; // the status request
inline constexpr const char* StatusSucceed = "Notification_Status_Succeed";
inline constexpr const char* StatusEnd = "Notification_Status_End"; // a copy, valid during the post
inline constexpr const char* WakeBegin = "Notification_Wake_Begin"; // the unit
inline constexpr const char* WakeEnd = "Notification_Wake_End";
inline constexpr const char* HeroBossWakeEnd = "Notification_HeroBoss_Wake_End";
inline constexpr const char* WakeCutInEnd = "Notification_Wake_CutIn_End";
inline constexpr const char* WakeButtonGo = "Notification_Wake_Button_Go"; // the button's hero unit
inline constexpr const char* CallCorpsWakeBefore =
    "Notification_Call_Corps_Wake_Before"; // army base type, by identity
inline constexpr const char* CallCorpsWakeBehind = "Notification_Call_Corps_Wake_Behind";
inline constexpr const char* ArmyEncounterBegin = "Notification_Army_Encounter_Begin"; // the army
inline constexpr const char* ArmyEncounterEnd = "Notification_Army_Encounter_End";
inline constexpr const char* PutSoldiers = "Notification_Put_Soldiers"; // an Integer with the button's tag
inline constexpr const char* WeaponBorn = "Notification_Weapon_Born";   // the weapon unit
inline constexpr const char* WeaponDeath = "Notification_Weapon_Death";
inline constexpr const char* BossPlot = "Notification_BossPlot";        // a String with the boss's name
inline constexpr const char* BossPlotEnd = "Notification_BossPlot_End"; // null
inline constexpr const char* PlotStart = "Notification_Plot_Start";     // null
// A potion card's cool-down: "RunCD_%02d" with the potion number; null object.
inline constexpr const char* RunCooldownFormat = "RunCD_%02d";

} // namespace notification
