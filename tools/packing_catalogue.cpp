// The eight categories and 164 items of the Packing list, spelt as the lists show them.
#include "tools/packing_catalogue.h"

namespace {

const WCHAR* const clothingItems[] = {
    u"Belt", u"Flip-flops or sandals", u"Jacket or tightly woven wool sweater",
    u"Light rain jacket, preferably long and with a hood", u"Nylon warm up pants", u"pants or tights",
    u"Scarf/bandanna/fashion statement", u"Shirts/blouses(includes t-shirts)", u"Shoes",
    u"Shorts/swim trunks/bathing suit", u"Skirt", u"Socks", u"Underwear", u"Winer-More layers as necessary",
    u"Winter-Balaclava", u"Winter-Polypro long underwear,top and bottom", u"Winter-Polypro or pile gloves",
    u"Winter-Thick,warm socks", u"Winter-Wool or pile cap",
};

const WCHAR* const electronicsItems[] = {
    u"Alarm clock", u"Batteries", u"Cellular Telephone", u"Charger to Cellular Telephone",
    u"General electrical stuff", u"GPS", u"Hair dryer", u"Iron", u"Music-Headpones", u"Music-Microphone",
    u"Music-Music cassettes/CDs", u"Music-Walkman headphone'double", u"PDA", u"Photo-Camera", u"Photo-Camera bag",
    u"Photo-Extra batteries", u"Photo-Extralenses", u"Photo-Film", u"Photo-Film safety shield", u"Photo-Flash",
    u"Photo-One-Use camera", u"Photo-Tripod", u"Photo-Video camera", u"Photo-Video tapes", u"shortwave radio",
    u"Solar battery-rechargers", u"Solar cell calculator", u"Two-Way Radios", u"Wall socket adapter", u"Watch",
};

const WCHAR* const homeChecklistItems[] = {
    u"Arrange care for pets,lawn and plants", u"Eliminate possible fire hazards", u"Empty refrigerator",
    u"Gas-Turn off", u"Have post Office hold mail", u"Laxative",
    u"Leave house key and trip itinerary with a neighbor", u"Lock all doors and windows",
    u"Notify local police of absence", u"Reconfirm with airlines", u"Set-up a timed lighting system",
    u"Stop deliveries", u"Store valuables in a safe place", u"Turn down thermostat", u"Turn offwater heater",
};

const WCHAR* const hygieneItems[] = {
    u"Clothes pegs", u"Comb", u"Contact lenses", u"Container for contact lenses", u"Dental floss", u"Deodorant",
    u"Detergent", u"Electric shaver", u"Extra blades for Shaving equipment", u"Fingermail clippers", u"Hair brush",
    u"Handkerchief", u"Laundry brush", u"Lens cleaning liquid", u"Lip balm", u"Liquid soap", u"Mirror",
    u"Moisturiser", u"Prescription medicine", u"Qtips", u"Shampoo", u"Shaving equipment", u"Soap", u"Soap box",
    u"Tiolet bag", u"Tiolet paper", u"Toothbrush", u"Toothpaste", u"Towel", u"Tweezers", u"Washcloth",
    u"Women-Menstrual cup", u"Women-Plastic funnel", u"Women-Tampons",
};

const WCHAR* const moneyAndDocsItems[] = {
    u"Address list", u"Airline tickets", u"Boat tickets", u"Bus tickets", u"Copies of Airline Tickets & Passport",
    u"Credit cards", u"Driving licese", u"Emergency Information", u"Emergency money", u"Frequent Flyer Cards",
    u"Guidebook", u"Health Documentation", u"Hotel Reservations", u"ID-card", u"Insurance certificate",
    u"Large scale map", u"Novels", u"Paper from your local social insurance office", u"Passport",
    u"Personal Identifiecation", u"Phrase-book", u"PIN code to cards", u"Receipt for travellers'cheques",
    u"Small scale map", u"Small world map", u"Special Event Reservations", u"Timetables", u"Travel cheques/cash",
    u"Vaccination certificate", u"Visas",
};

const WCHAR* const repairSuppliesItems[] = {
    u"Backpack apare parts", u"Duct tape", u"Electrcians'nylon zip ties", u"Extra buttons", u"Extra glasses",
    u"Extra she laces", u"Extra straps", u"Iron-on patches", u"paper clips", u"Safety pins", u"Sewing Kit",
    u"Straps for glasses", u"Sturdy nylon cord", u"Super glue",
};

const WCHAR* const travelGearItems[] = {
    u"Document Organizer", u"Everyday Bag", u"Main Travel Bag(Travel Pack/Duffle Bag/Luggage)",
    u"Packing Accessories(for clothes,small stuff and toiltries)", u"Security(Passport Carrier.Locks/Luggage/Tags)",
};

const WCHAR* const travelHealthItems[] = {
    u"Antibiltic Cream", u"Cold Medicines", u"Computer", u"Contact Lens Items", u"Diarrhea Medicine",
    u"Insect Protection", u"Malaria Medication", u"Motion Sickness Medicine", u"Pain Reliever/Aspirin",
    u"Personal Hygiene Items", u"Personal Prescription", u"Photo-Charger for video camera batteries",
    u"Sunburn Relief", u"Torch/flashlight", u"Train tickets", u"Travel Health Booklet", u"Winter-Boots",
};

}  // namespace

#define CATEGORY(name, items) {name, items, int(sizeof items / sizeof items[0])}

const PackingCategory packingCatalogue[PACKING_CATEGORIES] = {
    CATEGORY(u"Clothing", clothingItems),
    CATEGORY(u"Electronics", electronicsItems),
    CATEGORY(u"Home checklist", homeChecklistItems),
    CATEGORY(u"Hygiene", hygieneItems),
    CATEGORY(u"Money and docs", moneyAndDocsItems),
    CATEGORY(u"Repair supplies", repairSuppliesItems),
    CATEGORY(u"Travel Gear", travelGearItems),
    CATEGORY(u"Travel Health", travelHealthItems),
};
