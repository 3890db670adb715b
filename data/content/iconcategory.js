{
  "category": [
    {
      "id": 1,
      "name": "Dots",
      "icons": "icon017.svg,icon018.svg,icon019.svg,icon020.svg,icon021.svg,icon022.svg,icon023.svg,icon024.svg,icon025.svg,icon026.svg,icon027.svg,icon028.svg,icon029.svg,icon030.svg,icon031.svg,icon032.svg"
    },
    {
      "id": 2,
      "name": "Pins",
      "icons": "icon001.svg,icon002.svg,icon003.svg,icon004.svg,icon005.svg,icon006.svg,icon007.svg,icon008.svg,icon009.svg,icon010.svg,icon011.svg,icon012.svg,icon013.svg,icon014.svg,icon015.svg,icon016.svg"
    },
    {
      "id": 3,
      "name": "Squares",
      "icons": "icon033.svg,icon034.svg,icon035.svg,icon036.svg,icon037.svg,icon038.svg,icon039.svg,icon040.svg,icon041.svg,icon042.svg,icon043.svg,icon044.svg"
    },
    {
      "id": 4,
      "name": "Stars",
      "icons": "icon045.svg,icon046.svg,icon047.svg,icon048.svg,icon049.svg,icon050.svg,icon051.svg,icon052.svg"
    },
    {
      "id": 5,
      "name": "Flags",
      "icons": "icon053.svg,icon054.svg,icon055.svg,icon056.svg,icon057.svg,icon058.svg,icon059.svg,icon060.svg"
    },
    {
      "id": 6,
      "name": "Pictograms",
      "icons": "icon061.svg,icon062.svg,icon063.svg,icon064.svg,icon065.svg,icon066.svg,icon067.svg,icon068.svg,icon069.svg,icon070.svg,icon071.svg,icon072.svg,icon073.svg,icon074.svg,icon075.svg,icon076.svg,icon077.svg,icon078.svg,icon079.svg,icon080.svg,icon081.svg,icon082.svg,icon083.svg,icon084.svg,icon085.svg"
    }
  ]
}
