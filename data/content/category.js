{
  "category": [
    {
      "id": 1,
      "name": "Custom Image",
      "templates": "0"
    }
  ]
}
