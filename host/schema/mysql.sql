-- The host's tables as the module sees them (MySQL / MariaDB, utf8mb4).
-- Table names are written exactly as the module uses them: on Linux the
-- server compares table names with case.
-- Statements end with ";" on their own line ends; the loaders split there.

CREATE TABLE Belplichtige (
    ID              BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    CORRESP_NAAM    VARCHAR(30),
    P_NAAM          VARCHAR(30),
    FISCAAL_PARTNER CHAR(1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE Ontvangen (
    NR           BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    ID           BIGINT,
    CAT          CHAR(1),
    OMSCHRIJVING VARCHAR(50),
    BEDRAG       BIGINT,
    AANGEVER     CHAR(1),
    INDEX Index_Ontvangen (ID, NR),
    -- For the recomputed totals and for a declarant's lines: the four
    -- UPDATEs sum one declaration's lines of one declarant and category from
    -- the index alone (BEDRAG is in it), and opening reads one declarant's
    -- lines. Without it the sums read every row of the declaration.
    INDEX Index_Ontvangen_Aangever (ID, AANGEVER, CAT, BEDRAG)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE TotOntvangen (
    NR        BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    ID        BIGINT,
    T_CAT1    BIGINT,
    T_CAT2    BIGINT,
    T_CAT3    BIGINT,
    T_CAT4    BIGINT,
    ONTVANGEN BIGINT,
    AANGEVER  CHAR(1),
    INDEX INDEX_TOTONTVANGEN (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE P_TotOntvangen (
    NR        BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    ID        BIGINT,
    T_CAT1    BIGINT,
    T_CAT2    BIGINT,
    T_CAT3    BIGINT,
    T_CAT4    BIGINT,
    ONTVANGEN BIGINT,
    AANGEVER  CHAR(1),
    INDEX INDEX_P_TOTONTVANGEN (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE B_Totalen (
    NR             BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    ID             BIGINT,
    GERESTITUEERDE BIGINT,
    INDEX INDEX_B_TOTALEN (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE P_Totalen (
    NR             BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    ID             BIGINT,
    GERESTITUEERDE BIGINT,
    INDEX INDEX_P_TOTALEN (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
