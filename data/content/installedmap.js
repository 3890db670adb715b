{"installedmap":""};
