#pragma once
// Handlers of the item client's receive table (itclimsg.cpp).

int ItOnAssign (const void * record, void * param);
int ItOnForward (const void * record, void * param);
int ItOnBookText (const void * record, void * param);
int ItOnItemValue (const void * record, void * param);
int ItOnInscription (const void * record, void * param);
int ItOnInventory (const void * record, void * param);
int ItOnMarket (const void * record, void * param);
int ItOnEquipSpec (const void * record, void * param);
int ItOnDelete (const void * record, void * param);
int ItOnGeneral (const void * record, void * param);
int ItOnDetails (const void * record, void * param);
int ItOnGeneralDetails (const void * record, void * param);
int ItOnViewList (const void * record, void * param);
