-- The installed schema of the school database didododederaz.
--
-- Load it into an empty, already selected database (no CREATE DATABASE or USE
-- here). The file is UTF-8 and is sent over a gbk connection, so every text in
-- it must exist in GBK. Statements end with a semicolon and none appears
-- anywhere else, so a simple statement splitter can load the file.
--
-- The application writes every value as a quoted text literal and compares
-- numbers with "+0", so values live in text columns. Columns that some insert
-- leaves out carry a default, so that strict mode accepts those inserts.
-- Every table has a primary key (row-based replication and Galera need one).

-- Login accounts. User is the full name of a staff member of 教员表.
-- PassWord is SHA1(CONCAT(UPPER(name),':',UPPER(password))) over the GBK bytes.
-- Level is "1111", "1110", "1100", "1000", "100" or "0". GradeID, Class and
-- ClassID are teaching lists, each item between two '<' and the items joined
-- by ',' (grades 3 and 4 read "<3<,<4<"). Online is '1' while logged in.
CREATE TABLE `users` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `User` VARCHAR(30) NOT NULL,
  `PassWord` VARCHAR(40) NOT NULL DEFAULT '',
  `Level` VARCHAR(10) NOT NULL DEFAULT '0',
  `Office` VARCHAR(50) NOT NULL DEFAULT '',
  `GradeID` VARCHAR(255) NOT NULL DEFAULT '',
  `Class` VARCHAR(1000) NOT NULL DEFAULT '',
  `ClassID` VARCHAR(255) NOT NULL DEFAULT '',
  `ClassTutor` VARCHAR(40) NOT NULL DEFAULT '',
  `Online` VARCHAR(1) NOT NULL DEFAULT '0',
  `LastIP` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  UNIQUE KEY `User` (`User`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The school's offices and teaching groups. hiddenmenu names the top-level
-- menus hidden from members, joined by '|' (for example "工资管理|办公管理").
CREATE TABLE `offices` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(50) NOT NULL DEFAULT '',
  `hiddenmenu` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  KEY `name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The operation-log switch: row id 1, record '1' = on, '0' = off.
CREATE TABLE `record` (
  `id` INT NOT NULL,
  `record` VARCHAR(1) NOT NULL DEFAULT '1',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

INSERT INTO `record` (`id`, `record`) VALUES (1, '1');

-- The operation log: who did what, from which addresses, when.
CREATE TABLE `operatinglist` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(30) NOT NULL DEFAULT '',
  `ip` VARCHAR(255) NOT NULL DEFAULT '',
  `time` DATETIME NULL DEFAULT NULL,
  `operating` TEXT NULL,
  PRIMARY KEY (`id`),
  KEY `time` (`time`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The version of this schema, shown in the about window (row id 1).
CREATE TABLE `db_version` (
  `id` INT NOT NULL,
  `db_version` VARCHAR(20) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

INSERT INTO `db_version` (`id`, `db_version`) VALUES (1, '1.0');

-- The school's FTP server (row id 1). server, user and password hold the
-- RC4-enciphered bytes of the texts, so they are binary. Empty until set.
CREATE TABLE `ftpserver` (
  `id` INT NOT NULL,
  `server` VARBINARY(255) NOT NULL DEFAULT '',
  `user` VARBINARY(255) NOT NULL DEFAULT '',
  `password` VARBINARY(255) NOT NULL DEFAULT '',
  `port` VARCHAR(10) NOT NULL DEFAULT '21',
  `passive` VARCHAR(4) NOT NULL DEFAULT '1',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

INSERT INTO `ftpserver` (`id`, `server`, `user`, `password`, `port`, `passive`)
  VALUES (1, '', '', '', '21', '1');

-- Pupils now enrolled. A pupil is found by PersonalCode ('0' until a code is
-- given). The three pupil tables must keep identical columns in identical
-- order: pupils move between them by whole-row copies (insert ... select *).
-- Every value is kept as text, scores included (numeric order uses +0).
-- A row added with few columns (class-division import) gets the values of an
-- enrolled pupil: LeavingDate and LeavingCause '-', no scores, and the
-- report-card items at their reset values (Morality 2, counts 0, Reward 无).
CREATE TABLE `学籍表` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `PersonalCode` VARCHAR(20) NOT NULL DEFAULT '0',
  `StudentNumber` VARCHAR(30) NOT NULL DEFAULT '',
  `SN` VARCHAR(30) NOT NULL DEFAULT '',
  `IDcardNo` VARCHAR(30) NOT NULL DEFAULT '',
  `name` VARCHAR(30) NOT NULL DEFAULT '',
  `sex` VARCHAR(4) NOT NULL DEFAULT '',
  `nationality` VARCHAR(20) NOT NULL DEFAULT '',
  `birthday` VARCHAR(20) NOT NULL DEFAULT '',
  `EntranceDate` VARCHAR(20) NOT NULL DEFAULT '',
  `Positon` VARCHAR(20) NOT NULL DEFAULT '',
  `HomeAddress` VARCHAR(100) NOT NULL DEFAULT '',
  `Telephone` VARCHAR(30) NOT NULL DEFAULT '',
  `Residence` VARCHAR(50) NOT NULL DEFAULT '',
  `NativePlace` VARCHAR(100) NOT NULL DEFAULT '',
  `ParentA` VARCHAR(10) NOT NULL DEFAULT '',
  `NameOfParentA` VARCHAR(30) NOT NULL DEFAULT '',
  `WorkPlaceOfParentA` VARCHAR(100) NOT NULL DEFAULT '',
  `TelephoneOfParentA` VARCHAR(30) NOT NULL DEFAULT '',
  `ParentB` VARCHAR(10) NOT NULL DEFAULT '',
  `NameOfParentB` VARCHAR(30) NOT NULL DEFAULT '',
  `WorkPlaceOfParentB` VARCHAR(100) NOT NULL DEFAULT '',
  `TelephoneOfParentB` VARCHAR(30) NOT NULL DEFAULT '',
  `class` VARCHAR(40) NOT NULL DEFAULT '',
  `ClassID` VARCHAR(10) NOT NULL DEFAULT '',
  `GradeID` VARCHAR(10) NOT NULL DEFAULT '',
  `TypeOfClass` VARCHAR(20) NOT NULL DEFAULT '',
  `CommentOfThisTerm` VARCHAR(600) NOT NULL DEFAULT '',
  `GeneralComment` TEXT NULL,
  `MidTerm1` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm2` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm3` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm4` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm5` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm6` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm7` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm8` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm9` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm10` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm11` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm12` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm13` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm14` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm15` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm16` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm17` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm18` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm19` VARCHAR(10) NULL DEFAULT NULL,
  `MidTerm20` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd1` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd2` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd3` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd4` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd5` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd6` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd7` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd8` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd9` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd10` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd11` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd12` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd13` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd14` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd15` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd16` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd17` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd18` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd19` VARCHAR(10) NULL DEFAULT NULL,
  `TermEnd20` VARCHAR(10) NULL DEFAULT NULL,
  `Other1` VARCHAR(10) NULL DEFAULT NULL,
  `Other2` VARCHAR(10) NULL DEFAULT NULL,
  `Other3` VARCHAR(10) NULL DEFAULT NULL,
  `Other4` VARCHAR(10) NULL DEFAULT NULL,
  `Other5` VARCHAR(10) NULL DEFAULT NULL,
  `Other6` VARCHAR(10) NULL DEFAULT NULL,
  `Other7` VARCHAR(10) NULL DEFAULT NULL,
  `Other8` VARCHAR(10) NULL DEFAULT NULL,
  `Other9` VARCHAR(10) NULL DEFAULT NULL,
  `Other10` VARCHAR(10) NULL DEFAULT NULL,
  `Other11` VARCHAR(10) NULL DEFAULT NULL,
  `Other12` VARCHAR(10) NULL DEFAULT NULL,
  `Other13` VARCHAR(10) NULL DEFAULT NULL,
  `Other14` VARCHAR(10) NULL DEFAULT NULL,
  `Other15` VARCHAR(10) NULL DEFAULT NULL,
  `Other16` VARCHAR(10) NULL DEFAULT NULL,
  `Other17` VARCHAR(10) NULL DEFAULT NULL,
  `Other18` VARCHAR(10) NULL DEFAULT NULL,
  `Other19` VARCHAR(10) NULL DEFAULT NULL,
  `Other20` VARCHAR(10) NULL DEFAULT NULL,
  `Total` VARCHAR(10) NULL DEFAULT NULL,
  `MidClassPlace` VARCHAR(10) NULL DEFAULT NULL,
  `MidGradePlace` VARCHAR(10) NULL DEFAULT NULL,
  `EndClassPlace` VARCHAR(10) NULL DEFAULT NULL,
  `EndGradePlace` VARCHAR(10) NULL DEFAULT NULL,
  `OtherClassPlace` VARCHAR(10) NULL DEFAULT NULL,
  `OtherGradePlace` VARCHAR(10) NULL DEFAULT NULL,
  `Morality` VARCHAR(4) NOT NULL DEFAULT '2',
  `LateArrival` VARCHAR(6) NOT NULL DEFAULT '0',
  `ClassCutting` VARCHAR(6) NOT NULL DEFAULT '0',
  `PersonalLeave` VARCHAR(6) NOT NULL DEFAULT '0',
  `SickLeave` VARCHAR(6) NOT NULL DEFAULT '0',
  `Reward` VARCHAR(255) NOT NULL DEFAULT '无',
  `LeavingDate` VARCHAR(20) NOT NULL DEFAULT '-',
  `LeavingCause` VARCHAR(50) NOT NULL DEFAULT '-',
  `Photo` MEDIUMBLOB NULL,
  `SpareField` VARCHAR(100) NULL DEFAULT NULL,
  `LeagueMember` VARCHAR(10) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY `PersonalCode` (`PersonalCode`),
  KEY `class` (`class`, `name`),
  KEY `name` (`name`),
  KEY `Grade` (`GradeID`, `TypeOfClass`),
  KEY `IDcardNo` (`IDcardNo`),
  KEY `LeavingDate` (`LeavingDate`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Graduates: rows copied whole from 学籍表 (so the same columns in the same
-- order, which "insert into ... select *" relies on), LeavingCause '毕业' and the
-- graduation date in LeavingDate.
CREATE TABLE `毕业表` LIKE `学籍表`;

-- Pupils who left early (transfer, withdrawal ...): rows copied whole from
-- 学籍表 with the date and reason of leaving.
CREATE TABLE `转退表` LIKE `学籍表`;

-- The dates (date text) on which graduations were run. Rows are written as
-- "insert into 毕业时间表 values ('<date>')" and read with select *, so the
-- only visible column is GraduationTime. The invisible id keeps the order in
-- which the rows were added (newest first = order by id desc).
CREATE TABLE `毕业时间表` (
  `GraduationTime` VARCHAR(20) NOT NULL DEFAULT '',
  `id` INT NOT NULL AUTO_INCREMENT INVISIBLE,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- One row per class: name, tutor, category, grade and class numbers, the
-- subject of each score slot and its teacher, the total-score names and the
-- weekly timetable (Week<weekday 1-6><period 1-8>). Class names are unique.
CREATE TABLE `班级表` (
  `Class` VARCHAR(40) NOT NULL,
  `ClassTutor` VARCHAR(30) NOT NULL DEFAULT '',
  `ClassCategories` VARCHAR(10) NOT NULL DEFAULT '通用',
  `TypeOfClass` VARCHAR(20) NOT NULL DEFAULT '无分类',
  `ClassID` VARCHAR(10) NOT NULL DEFAULT '0',
  `GradeID` VARCHAR(10) NOT NULL DEFAULT '0',
  `Subject1` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject2` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject3` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject4` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject5` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject6` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject7` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject8` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject9` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject10` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject11` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject12` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject13` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject14` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject15` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject16` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject17` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject18` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject19` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject20` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject1T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject2T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject3T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject4T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject5T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject6T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject7T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject8T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject9T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject10T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject11T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject12T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject13T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject14T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject15T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject16T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject17T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject18T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject19T` VARCHAR(30) NOT NULL DEFAULT '',
  `Subject20T` VARCHAR(30) NOT NULL DEFAULT '',
  `Total1` VARCHAR(40) NOT NULL DEFAULT '',
  `Total2` VARCHAR(40) NOT NULL DEFAULT '',
  `Total3` VARCHAR(40) NOT NULL DEFAULT '',
  `Total4` VARCHAR(40) NOT NULL DEFAULT '',
  `Total5` VARCHAR(40) NOT NULL DEFAULT '',
  `Total6` VARCHAR(40) NOT NULL DEFAULT '',
  `Total7` VARCHAR(40) NOT NULL DEFAULT '',
  `Total8` VARCHAR(40) NOT NULL DEFAULT '',
  `Total9` VARCHAR(40) NOT NULL DEFAULT '',
  `Total10` VARCHAR(40) NOT NULL DEFAULT '',
  `Week11` VARCHAR(20) NOT NULL DEFAULT '',
  `Week12` VARCHAR(20) NOT NULL DEFAULT '',
  `Week13` VARCHAR(20) NOT NULL DEFAULT '',
  `Week14` VARCHAR(20) NOT NULL DEFAULT '',
  `Week15` VARCHAR(20) NOT NULL DEFAULT '',
  `Week16` VARCHAR(20) NOT NULL DEFAULT '',
  `Week17` VARCHAR(20) NOT NULL DEFAULT '',
  `Week18` VARCHAR(20) NOT NULL DEFAULT '',
  `Week21` VARCHAR(20) NOT NULL DEFAULT '',
  `Week22` VARCHAR(20) NOT NULL DEFAULT '',
  `Week23` VARCHAR(20) NOT NULL DEFAULT '',
  `Week24` VARCHAR(20) NOT NULL DEFAULT '',
  `Week25` VARCHAR(20) NOT NULL DEFAULT '',
  `Week26` VARCHAR(20) NOT NULL DEFAULT '',
  `Week27` VARCHAR(20) NOT NULL DEFAULT '',
  `Week28` VARCHAR(20) NOT NULL DEFAULT '',
  `Week31` VARCHAR(20) NOT NULL DEFAULT '',
  `Week32` VARCHAR(20) NOT NULL DEFAULT '',
  `Week33` VARCHAR(20) NOT NULL DEFAULT '',
  `Week34` VARCHAR(20) NOT NULL DEFAULT '',
  `Week35` VARCHAR(20) NOT NULL DEFAULT '',
  `Week36` VARCHAR(20) NOT NULL DEFAULT '',
  `Week37` VARCHAR(20) NOT NULL DEFAULT '',
  `Week38` VARCHAR(20) NOT NULL DEFAULT '',
  `Week41` VARCHAR(20) NOT NULL DEFAULT '',
  `Week42` VARCHAR(20) NOT NULL DEFAULT '',
  `Week43` VARCHAR(20) NOT NULL DEFAULT '',
  `Week44` VARCHAR(20) NOT NULL DEFAULT '',
  `Week45` VARCHAR(20) NOT NULL DEFAULT '',
  `Week46` VARCHAR(20) NOT NULL DEFAULT '',
  `Week47` VARCHAR(20) NOT NULL DEFAULT '',
  `Week48` VARCHAR(20) NOT NULL DEFAULT '',
  `Week51` VARCHAR(20) NOT NULL DEFAULT '',
  `Week52` VARCHAR(20) NOT NULL DEFAULT '',
  `Week53` VARCHAR(20) NOT NULL DEFAULT '',
  `Week54` VARCHAR(20) NOT NULL DEFAULT '',
  `Week55` VARCHAR(20) NOT NULL DEFAULT '',
  `Week56` VARCHAR(20) NOT NULL DEFAULT '',
  `Week57` VARCHAR(20) NOT NULL DEFAULT '',
  `Week58` VARCHAR(20) NOT NULL DEFAULT '',
  `Week61` VARCHAR(20) NOT NULL DEFAULT '',
  `Week62` VARCHAR(20) NOT NULL DEFAULT '',
  `Week63` VARCHAR(20) NOT NULL DEFAULT '',
  `Week64` VARCHAR(20) NOT NULL DEFAULT '',
  `Week65` VARCHAR(20) NOT NULL DEFAULT '',
  `Week66` VARCHAR(20) NOT NULL DEFAULT '',
  `Week67` VARCHAR(20) NOT NULL DEFAULT '',
  `Week68` VARCHAR(20) NOT NULL DEFAULT '',
  `SpareField` VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (`Class`),
  KEY `Grade` (`GradeID`, `ClassID`),
  KEY `ClassTutor` (`ClassTutor`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;



-- Staff in service. ID is the staff number, given from 教员记号表 and kept
-- for life (AUTO_INCREMENT only numbers rows that an import adds by name).
-- The three staff tables must keep identical columns in identical order:
-- members move between them by whole-row copies. Level is what the account
-- synchronisation copies to users ('100': may look, nothing more). Optional
-- fields hold '-' rather than nothing.
CREATE TABLE `教员表` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(30) NOT NULL DEFAULT '',
  `Sex` VARCHAR(4) NOT NULL DEFAULT '',
  `Nationality` VARCHAR(20) NOT NULL DEFAULT '',
  `Birthday` VARCHAR(20) NOT NULL DEFAULT '',
  `HighestDegree` VARCHAR(20) NOT NULL DEFAULT '',
  `PoliticalSituation` VARCHAR(20) NOT NULL DEFAULT '-',
  `WorkingTime` VARCHAR(20) NOT NULL DEFAULT '',
  `JoiningTime` VARCHAR(20) NOT NULL DEFAULT '',
  `JobTitle` VARCHAR(20) NOT NULL DEFAULT '-',
  `Office` VARCHAR(50) NOT NULL DEFAULT '-',
  `IDNumber` VARCHAR(30) NOT NULL DEFAULT '-',
  `MobilePhoneNumber` VARCHAR(30) NOT NULL DEFAULT '-',
  `HomeAddress` VARCHAR(100) NOT NULL DEFAULT '-',
  `HomeTelephone` VARCHAR(30) NOT NULL DEFAULT '-',
  `NativePlace` VARCHAR(50) NOT NULL DEFAULT '-',
  `Residence` VARCHAR(100) NOT NULL DEFAULT '-',
  `PersonalResume` TEXT NULL,
  `OtherMaterial` TEXT NULL,
  `LeavingTime` VARCHAR(20) NOT NULL DEFAULT '-',
  `LeavingCause` VARCHAR(100) NOT NULL DEFAULT '-',
  `Photo` MEDIUMBLOB NULL,
  `Level` VARCHAR(10) NOT NULL DEFAULT '100',
  `SpareField` VARCHAR(100) NULL DEFAULT NULL,
  PRIMARY KEY (`ID`),
  KEY `Name` (`Name`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Retired staff: rows copied whole from 教员表, with LeavingTime and
-- LeavingCause set.
CREATE TABLE `退休表` LIKE `教员表`;

-- Staff transferred away: rows copied whole from 教员表, with LeavingTime
-- and LeavingCause set.
CREATE TABLE `调离表` LIKE `教员表`;

-- The staff-number counter: row ID 1, TeacherNO the last staff number given
-- ('0' before the first member is added).
CREATE TABLE `教员记号表` (
  `ID` INT NOT NULL,
  `TeacherNO` VARCHAR(20) NOT NULL DEFAULT '0',
  PRIMARY KEY (`ID`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

INSERT INTO `教员记号表` (`ID`, `TeacherNO`) VALUES (1, '0');

-- The wage tables' subtotal formulas shared through the server: Formula1..3
-- for each of the five tables (ForTable '0'..'4'). One row per formula and
-- table, so a save can be an upsert and never silently update nothing.
CREATE TABLE `formula` (
  `FormulaName` VARCHAR(20) NOT NULL,
  `ForTable` VARCHAR(2) NOT NULL,
  `FormulaRule` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`FormulaName`, `ForTable`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

INSERT INTO `formula` (`FormulaName`, `ForTable`, `FormulaRule`) VALUES
  ('Formula1', '0', ''), ('Formula2', '0', ''), ('Formula3', '0', ''),
  ('Formula1', '1', ''), ('Formula2', '1', ''), ('Formula3', '1', ''),
  ('Formula1', '2', ''), ('Formula2', '2', ''), ('Formula3', '2', ''),
  ('Formula1', '3', ''), ('Formula2', '3', ''), ('Formula3', '3', ''),
  ('Formula1', '4', ''), ('Formula2', '4', ''), ('Formula3', '4', '');


-- ---------------------------------------------------------------------------
-- Examinations and scores. The score sheets themselves, their analysis tables
-- and the ranking buffer are made by the application, these tables hold what
-- the sheets share.
-- ---------------------------------------------------------------------------

-- The register of score sheets: one row per sheet table (TableEnglishName),
-- shown to users by TableName. Both are unique, so a second sheet of the same
-- name is refused by the server too. Time is the creation date text. Two is
-- '0' for an ordinary sheet, '2' for the combined sheet of an A/B examination
-- and '1' for its part sheets. It is never NULL, because the lists filter on
-- Two<>'1' or Two<>'2' and would drop a NULL row. Operating 'yes' shows the
-- sheet for score entry: a new sheet is meant to receive scores at once.
-- Sequenced and Analyzed are '0' until ranking and analysis have run.
-- BakOrNot, EmptyOrNot, OpenOrNot: backed up, still without rows, imported
-- into 学籍表. WritingLevel is "<office>|<level digit>". Empty leaves entry
-- open to everyone who sees the sheet ("|0" would shut out level-0 accounts).
-- GradeID is raised with the pupils at the yearly promotion.
CREATE TABLE `登分表记录` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Time` VARCHAR(20) NOT NULL DEFAULT '',
  `TableName` VARCHAR(60) NOT NULL,
  `TableEnglishName` VARCHAR(64) NOT NULL,
  `ExtraInfo` VARCHAR(255) NOT NULL DEFAULT '',
  `GradeID` VARCHAR(10) NOT NULL DEFAULT '0',
  `Two` VARCHAR(1) NOT NULL DEFAULT '0',
  `Operating` VARCHAR(3) NOT NULL DEFAULT 'yes',
  `Sequenced` VARCHAR(1) NOT NULL DEFAULT '0',
  `Analyzed` VARCHAR(1) NOT NULL DEFAULT '0',
  `BakOrNot` VARCHAR(3) NOT NULL DEFAULT 'no',
  `BakTime` VARCHAR(50) NOT NULL DEFAULT '',
  `EmptyOrNot` VARCHAR(3) NOT NULL DEFAULT 'yes',
  `OpenOrNot` VARCHAR(3) NOT NULL DEFAULT 'no',
  `WritingLevel` VARCHAR(60) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  UNIQUE KEY `TableName` (`TableName`),
  UNIQUE KEY `TableEnglishName` (`TableEnglishName`),
  KEY `GradeID` (`GradeID`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Per grade, the display name of the sheet last imported into the "other"
-- score columns of 学籍表 (report cards print it). One row per grade.
CREATE TABLE `到学籍表` (
  `GradeID` VARCHAR(10) NOT NULL,
  `TestName` VARCHAR(60) NOT NULL DEFAULT '',
  PRIMARY KEY (`GradeID`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The school's exam rooms. Classroom is the name sheets carry in ExamRoom
-- (so no longer than that column). Seat is a count, kept as a number so a
-- mistyped capacity is refused. UsedFor is a grade number or a special use.
-- UsedOrNot '否' means free, which a new room is.
CREATE TABLE `试场表` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Classroom` VARCHAR(30) NOT NULL DEFAULT '',
  `Seat` INT UNSIGNED NOT NULL DEFAULT 0,
  `ClassroomNo` VARCHAR(20) NOT NULL DEFAULT '',
  `UsedFor` VARCHAR(20) NOT NULL DEFAULT '',
  `UsedOrNot` VARCHAR(4) NOT NULL DEFAULT '否',
  PRIMARY KEY (`ID`),
  KEY `Classroom` (`Classroom`),
  KEY `UsedFor` (`UsedFor`, `UsedOrNot`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Total-score rules: per class and total column (Total1..Total10) the sum of
-- subject columns (ComputingMethod "+Subject1+Subject3...") and its
-- description "<total name>=+<subject>+<subject>...". One rule per total and
-- class. ClassID and GradeID are copied from 班级表 for listing and for
-- deleting a grade's rules.
CREATE TABLE `总分统计法` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `TotalField` VARCHAR(10) NOT NULL,
  `ComputingMethod` VARCHAR(200) NOT NULL DEFAULT '',
  `Description` VARCHAR(400) NOT NULL DEFAULT '',
  `Time` VARCHAR(40) NOT NULL DEFAULT '',
  `ClassID` VARCHAR(10) NOT NULL DEFAULT '0',
  `GradeID` VARCHAR(10) NOT NULL DEFAULT '0',
  `Class` VARCHAR(40) NOT NULL,
  PRIMARY KEY (`ID`),
  UNIQUE KEY `TotalClass` (`TotalField`, `Class`),
  KEY `Class` (`Class`),
  KEY `Grade` (`GradeID`, `ClassID`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Ranking bases: per grade and class category the sheet column ranked by
-- (AccordingToB, Subject1..Subject20 or Total1..Total10) and its display name
-- (AccordingToA). One basis per grade and category.
CREATE TABLE `排序依据表` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `TypeOfClass` VARCHAR(30) NOT NULL,
  `AccordingToA` VARCHAR(40) NOT NULL DEFAULT '',
  `AccordingToB` VARCHAR(10) NOT NULL DEFAULT '',
  `GradeID` VARCHAR(10) NOT NULL,
  `ClassID` VARCHAR(10) NOT NULL DEFAULT '0',
  `OtherInfo` VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  UNIQUE KEY `GradeType` (`GradeID`, `TypeOfClass`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Full marks per sheet (TestName = its table name) and class category, for
-- subject slots 1..16 and totals 1..10. The marks are text: the window writes
-- every box, and the boxes of unused slots are empty. Class lists the
-- category's classes, each preceded by '|'. It grows with the school.
-- One row per sheet and category.
CREATE TABLE `最高分记录` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `TypeOfClass` VARCHAR(30) NOT NULL,
  `TestName` VARCHAR(64) NOT NULL,
  `Subject1` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject2` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject3` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject4` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject5` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject6` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject7` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject8` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject9` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject10` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject11` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject12` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject13` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject14` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject15` VARCHAR(10) NOT NULL DEFAULT '',
  `Subject16` VARCHAR(10) NOT NULL DEFAULT '',
  `Total1` VARCHAR(10) NOT NULL DEFAULT '',
  `Total2` VARCHAR(10) NOT NULL DEFAULT '',
  `Total3` VARCHAR(10) NOT NULL DEFAULT '',
  `Total4` VARCHAR(10) NOT NULL DEFAULT '',
  `Total5` VARCHAR(10) NOT NULL DEFAULT '',
  `Total6` VARCHAR(10) NOT NULL DEFAULT '',
  `Total7` VARCHAR(10) NOT NULL DEFAULT '',
  `Total8` VARCHAR(10) NOT NULL DEFAULT '',
  `Total9` VARCHAR(10) NOT NULL DEFAULT '',
  `Total10` VARCHAR(10) NOT NULL DEFAULT '',
  `Class` TEXT NULL,
  PRIMARY KEY (`ID`),
  UNIQUE KEY `TestType` (`TestName`, `TypeOfClass`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The empty template of a sheet's analysis table (analysis_<sheet>): one row
-- per class, then one per category and grade (class holds the category name,
-- TypeOfClass stays empty so that category rows never pass for class rows).
-- Names of totals, subjects and subject teachers are copied from 班级表.
-- Per subject slot n and per total n (prefix Total): SNumber candidates above
-- 0, ExcellenceRate and PassRate in percent, Avg, Top, the counts reaching
-- 90 % .. 40 % of the full mark and below 40 %, and for totals the counts
-- among the category's best K1..K7 (Ninety..Thirty). The statistics are
-- numbers, because with about 620 text columns the row would exceed what
-- InnoDB allows. NULL means not computed. Copy it with CREATE TABLE ... LIKE,
-- which keeps the key (CREATE TABLE ... SELECT drops it).
CREATE TABLE `分析报表1` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `class` VARCHAR(40) NOT NULL DEFAULT '',
  `ClassID` VARCHAR(10) NOT NULL DEFAULT '',
  `GradeID` VARCHAR(10) NOT NULL DEFAULT '',
  `TypeOfClass` VARCHAR(30) NOT NULL DEFAULT '',
  `Total1` VARCHAR(40) NOT NULL DEFAULT '',
  `Total2` VARCHAR(40) NOT NULL DEFAULT '',
  `Total3` VARCHAR(40) NOT NULL DEFAULT '',
  `Total4` VARCHAR(40) NOT NULL DEFAULT '',
  `Total5` VARCHAR(40) NOT NULL DEFAULT '',
  `Total6` VARCHAR(40) NOT NULL DEFAULT '',
  `Total7` VARCHAR(40) NOT NULL DEFAULT '',
  `Total8` VARCHAR(40) NOT NULL DEFAULT '',
  `Total9` VARCHAR(40) NOT NULL DEFAULT '',
  `Total10` VARCHAR(40) NOT NULL DEFAULT '',
  `Subject1` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject2` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject3` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject4` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject5` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject6` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject7` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject8` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject9` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject10` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject11` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject12` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject13` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject14` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject15` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject16` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject17` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject18` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject19` VARCHAR(20) NOT NULL DEFAULT '',
  `Subject20` VARCHAR(20) NOT NULL DEFAULT '',
  `SubjectT1` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT2` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT3` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT4` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT5` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT6` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT7` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT8` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT9` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT10` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT11` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT12` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT13` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT14` VARCHAR(30) NOT NULL DEFAULT '',
  `SubjectT15` VARCHAR(30) NOT NULL DEFAULT '',
  `ExcellenceRate1` DOUBLE NULL, `PassRate1` DOUBLE NULL, `Avg1` DOUBLE NULL, `Top1` DECIMAL(5,1) NULL, `SNumber1` INT NULL,
  `90percent1` INT NULL, `80percent1` INT NULL, `70percent1` INT NULL, `60percent1` INT NULL, `50percent1` INT NULL, `40percent1` INT NULL, `under40percent1` INT NULL,
  `Ninety1` INT NULL, `Eighty1` INT NULL, `Seventy1` INT NULL, `Sixty1` INT NULL, `Fifty1` INT NULL, `Forty1` INT NULL, `Thirty1` INT NULL,
  `ExcellenceRate2` DOUBLE NULL, `PassRate2` DOUBLE NULL, `Avg2` DOUBLE NULL, `Top2` DECIMAL(5,1) NULL, `SNumber2` INT NULL,
  `90percent2` INT NULL, `80percent2` INT NULL, `70percent2` INT NULL, `60percent2` INT NULL, `50percent2` INT NULL, `40percent2` INT NULL, `under40percent2` INT NULL,
  `Ninety2` INT NULL, `Eighty2` INT NULL, `Seventy2` INT NULL, `Sixty2` INT NULL, `Fifty2` INT NULL, `Forty2` INT NULL, `Thirty2` INT NULL,
  `ExcellenceRate3` DOUBLE NULL, `PassRate3` DOUBLE NULL, `Avg3` DOUBLE NULL, `Top3` DECIMAL(5,1) NULL, `SNumber3` INT NULL,
  `90percent3` INT NULL, `80percent3` INT NULL, `70percent3` INT NULL, `60percent3` INT NULL, `50percent3` INT NULL, `40percent3` INT NULL, `under40percent3` INT NULL,
  `Ninety3` INT NULL, `Eighty3` INT NULL, `Seventy3` INT NULL, `Sixty3` INT NULL, `Fifty3` INT NULL, `Forty3` INT NULL, `Thirty3` INT NULL,
  `ExcellenceRate4` DOUBLE NULL, `PassRate4` DOUBLE NULL, `Avg4` DOUBLE NULL, `Top4` DECIMAL(5,1) NULL, `SNumber4` INT NULL,
  `90percent4` INT NULL, `80percent4` INT NULL, `70percent4` INT NULL, `60percent4` INT NULL, `50percent4` INT NULL, `40percent4` INT NULL, `under40percent4` INT NULL,
  `Ninety4` INT NULL, `Eighty4` INT NULL, `Seventy4` INT NULL, `Sixty4` INT NULL, `Fifty4` INT NULL, `Forty4` INT NULL, `Thirty4` INT NULL,
  `ExcellenceRate5` DOUBLE NULL, `PassRate5` DOUBLE NULL, `Avg5` DOUBLE NULL, `Top5` DECIMAL(5,1) NULL, `SNumber5` INT NULL,
  `90percent5` INT NULL, `80percent5` INT NULL, `70percent5` INT NULL, `60percent5` INT NULL, `50percent5` INT NULL, `40percent5` INT NULL, `under40percent5` INT NULL,
  `Ninety5` INT NULL, `Eighty5` INT NULL, `Seventy5` INT NULL, `Sixty5` INT NULL, `Fifty5` INT NULL, `Forty5` INT NULL, `Thirty5` INT NULL,
  `ExcellenceRate6` DOUBLE NULL, `PassRate6` DOUBLE NULL, `Avg6` DOUBLE NULL, `Top6` DECIMAL(5,1) NULL, `SNumber6` INT NULL,
  `90percent6` INT NULL, `80percent6` INT NULL, `70percent6` INT NULL, `60percent6` INT NULL, `50percent6` INT NULL, `40percent6` INT NULL, `under40percent6` INT NULL,
  `Ninety6` INT NULL, `Eighty6` INT NULL, `Seventy6` INT NULL, `Sixty6` INT NULL, `Fifty6` INT NULL, `Forty6` INT NULL, `Thirty6` INT NULL,
  `ExcellenceRate7` DOUBLE NULL, `PassRate7` DOUBLE NULL, `Avg7` DOUBLE NULL, `Top7` DECIMAL(5,1) NULL, `SNumber7` INT NULL,
  `90percent7` INT NULL, `80percent7` INT NULL, `70percent7` INT NULL, `60percent7` INT NULL, `50percent7` INT NULL, `40percent7` INT NULL, `under40percent7` INT NULL,
  `Ninety7` INT NULL, `Eighty7` INT NULL, `Seventy7` INT NULL, `Sixty7` INT NULL, `Fifty7` INT NULL, `Forty7` INT NULL, `Thirty7` INT NULL,
  `ExcellenceRate8` DOUBLE NULL, `PassRate8` DOUBLE NULL, `Avg8` DOUBLE NULL, `Top8` DECIMAL(5,1) NULL, `SNumber8` INT NULL,
  `90percent8` INT NULL, `80percent8` INT NULL, `70percent8` INT NULL, `60percent8` INT NULL, `50percent8` INT NULL, `40percent8` INT NULL, `under40percent8` INT NULL,
  `Ninety8` INT NULL, `Eighty8` INT NULL, `Seventy8` INT NULL, `Sixty8` INT NULL, `Fifty8` INT NULL, `Forty8` INT NULL, `Thirty8` INT NULL,
  `ExcellenceRate9` DOUBLE NULL, `PassRate9` DOUBLE NULL, `Avg9` DOUBLE NULL, `Top9` DECIMAL(5,1) NULL, `SNumber9` INT NULL,
  `90percent9` INT NULL, `80percent9` INT NULL, `70percent9` INT NULL, `60percent9` INT NULL, `50percent9` INT NULL, `40percent9` INT NULL, `under40percent9` INT NULL,
  `Ninety9` INT NULL, `Eighty9` INT NULL, `Seventy9` INT NULL, `Sixty9` INT NULL, `Fifty9` INT NULL, `Forty9` INT NULL, `Thirty9` INT NULL,
  `ExcellenceRate10` DOUBLE NULL, `PassRate10` DOUBLE NULL, `Avg10` DOUBLE NULL, `Top10` DECIMAL(5,1) NULL, `SNumber10` INT NULL,
  `90percent10` INT NULL, `80percent10` INT NULL, `70percent10` INT NULL, `60percent10` INT NULL, `50percent10` INT NULL, `40percent10` INT NULL, `under40percent10` INT NULL,
  `Ninety10` INT NULL, `Eighty10` INT NULL, `Seventy10` INT NULL, `Sixty10` INT NULL, `Fifty10` INT NULL, `Forty10` INT NULL, `Thirty10` INT NULL,
  `ExcellenceRate11` DOUBLE NULL, `PassRate11` DOUBLE NULL, `Avg11` DOUBLE NULL, `Top11` DECIMAL(5,1) NULL, `SNumber11` INT NULL,
  `90percent11` INT NULL, `80percent11` INT NULL, `70percent11` INT NULL, `60percent11` INT NULL, `50percent11` INT NULL, `40percent11` INT NULL, `under40percent11` INT NULL,
  `Ninety11` INT NULL, `Eighty11` INT NULL, `Seventy11` INT NULL, `Sixty11` INT NULL, `Fifty11` INT NULL, `Forty11` INT NULL, `Thirty11` INT NULL,
  `ExcellenceRate12` DOUBLE NULL, `PassRate12` DOUBLE NULL, `Avg12` DOUBLE NULL, `Top12` DECIMAL(5,1) NULL, `SNumber12` INT NULL,
  `90percent12` INT NULL, `80percent12` INT NULL, `70percent12` INT NULL, `60percent12` INT NULL, `50percent12` INT NULL, `40percent12` INT NULL, `under40percent12` INT NULL,
  `Ninety12` INT NULL, `Eighty12` INT NULL, `Seventy12` INT NULL, `Sixty12` INT NULL, `Fifty12` INT NULL, `Forty12` INT NULL, `Thirty12` INT NULL,
  `ExcellenceRate13` DOUBLE NULL, `PassRate13` DOUBLE NULL, `Avg13` DOUBLE NULL, `Top13` DECIMAL(5,1) NULL, `SNumber13` INT NULL,
  `90percent13` INT NULL, `80percent13` INT NULL, `70percent13` INT NULL, `60percent13` INT NULL, `50percent13` INT NULL, `40percent13` INT NULL, `under40percent13` INT NULL,
  `Ninety13` INT NULL, `Eighty13` INT NULL, `Seventy13` INT NULL, `Sixty13` INT NULL, `Fifty13` INT NULL, `Forty13` INT NULL, `Thirty13` INT NULL,
  `ExcellenceRate14` DOUBLE NULL, `PassRate14` DOUBLE NULL, `Avg14` DOUBLE NULL, `Top14` DECIMAL(5,1) NULL, `SNumber14` INT NULL,
  `90percent14` INT NULL, `80percent14` INT NULL, `70percent14` INT NULL, `60percent14` INT NULL, `50percent14` INT NULL, `40percent14` INT NULL, `under40percent14` INT NULL,
  `Ninety14` INT NULL, `Eighty14` INT NULL, `Seventy14` INT NULL, `Sixty14` INT NULL, `Fifty14` INT NULL, `Forty14` INT NULL, `Thirty14` INT NULL,
  `ExcellenceRate15` DOUBLE NULL, `PassRate15` DOUBLE NULL, `Avg15` DOUBLE NULL, `Top15` DECIMAL(5,1) NULL, `SNumber15` INT NULL,
  `90percent15` INT NULL, `80percent15` INT NULL, `70percent15` INT NULL, `60percent15` INT NULL, `50percent15` INT NULL, `40percent15` INT NULL, `under40percent15` INT NULL,
  `Ninety15` INT NULL, `Eighty15` INT NULL, `Seventy15` INT NULL, `Sixty15` INT NULL, `Fifty15` INT NULL, `Forty15` INT NULL, `Thirty15` INT NULL,
  `ExcellenceRate16` DOUBLE NULL, `PassRate16` DOUBLE NULL, `Avg16` DOUBLE NULL, `Top16` DECIMAL(5,1) NULL, `SNumber16` INT NULL,
  `90percent16` INT NULL, `80percent16` INT NULL, `70percent16` INT NULL, `60percent16` INT NULL, `50percent16` INT NULL, `40percent16` INT NULL, `under40percent16` INT NULL,
  `Ninety16` INT NULL, `Eighty16` INT NULL, `Seventy16` INT NULL, `Sixty16` INT NULL, `Fifty16` INT NULL, `Forty16` INT NULL, `Thirty16` INT NULL,
  `ExcellenceRate17` DOUBLE NULL, `PassRate17` DOUBLE NULL, `Avg17` DOUBLE NULL, `Top17` DECIMAL(5,1) NULL, `SNumber17` INT NULL,
  `90percent17` INT NULL, `80percent17` INT NULL, `70percent17` INT NULL, `60percent17` INT NULL, `50percent17` INT NULL, `40percent17` INT NULL, `under40percent17` INT NULL,
  `Ninety17` INT NULL, `Eighty17` INT NULL, `Seventy17` INT NULL, `Sixty17` INT NULL, `Fifty17` INT NULL, `Forty17` INT NULL, `Thirty17` INT NULL,
  `ExcellenceRate18` DOUBLE NULL, `PassRate18` DOUBLE NULL, `Avg18` DOUBLE NULL, `Top18` DECIMAL(5,1) NULL, `SNumber18` INT NULL,
  `90percent18` INT NULL, `80percent18` INT NULL, `70percent18` INT NULL, `60percent18` INT NULL, `50percent18` INT NULL, `40percent18` INT NULL, `under40percent18` INT NULL,
  `Ninety18` INT NULL, `Eighty18` INT NULL, `Seventy18` INT NULL, `Sixty18` INT NULL, `Fifty18` INT NULL, `Forty18` INT NULL, `Thirty18` INT NULL,
  `ExcellenceRate19` DOUBLE NULL, `PassRate19` DOUBLE NULL, `Avg19` DOUBLE NULL, `Top19` DECIMAL(5,1) NULL, `SNumber19` INT NULL,
  `90percent19` INT NULL, `80percent19` INT NULL, `70percent19` INT NULL, `60percent19` INT NULL, `50percent19` INT NULL, `40percent19` INT NULL, `under40percent19` INT NULL,
  `Ninety19` INT NULL, `Eighty19` INT NULL, `Seventy19` INT NULL, `Sixty19` INT NULL, `Fifty19` INT NULL, `Forty19` INT NULL, `Thirty19` INT NULL,
  `ExcellenceRate20` DOUBLE NULL, `PassRate20` DOUBLE NULL, `Avg20` DOUBLE NULL, `Top20` DECIMAL(5,1) NULL, `SNumber20` INT NULL,
  `90percent20` INT NULL, `80percent20` INT NULL, `70percent20` INT NULL, `60percent20` INT NULL, `50percent20` INT NULL, `40percent20` INT NULL, `under40percent20` INT NULL,
  `Ninety20` INT NULL, `Eighty20` INT NULL, `Seventy20` INT NULL, `Sixty20` INT NULL, `Fifty20` INT NULL, `Forty20` INT NULL, `Thirty20` INT NULL,
  `TotalExcellenceRate1` DOUBLE NULL, `TotalPassRate1` DOUBLE NULL, `TotalAvg1` DOUBLE NULL, `TotalTop1` DECIMAL(5,1) NULL, `TotalSNumber1` INT NULL,
  `Total90percent1` INT NULL, `Total80percent1` INT NULL, `Total70percent1` INT NULL, `Total60percent1` INT NULL, `Total50percent1` INT NULL, `Total40percent1` INT NULL, `Totalunder40percent1` INT NULL,
  `TotalNinety1` INT NULL, `TotalEighty1` INT NULL, `TotalSeventy1` INT NULL, `TotalSixty1` INT NULL, `TotalFifty1` INT NULL, `TotalForty1` INT NULL, `TotalThirty1` INT NULL,
  `TotalExcellenceRate2` DOUBLE NULL, `TotalPassRate2` DOUBLE NULL, `TotalAvg2` DOUBLE NULL, `TotalTop2` DECIMAL(5,1) NULL, `TotalSNumber2` INT NULL,
  `Total90percent2` INT NULL, `Total80percent2` INT NULL, `Total70percent2` INT NULL, `Total60percent2` INT NULL, `Total50percent2` INT NULL, `Total40percent2` INT NULL, `Totalunder40percent2` INT NULL,
  `TotalNinety2` INT NULL, `TotalEighty2` INT NULL, `TotalSeventy2` INT NULL, `TotalSixty2` INT NULL, `TotalFifty2` INT NULL, `TotalForty2` INT NULL, `TotalThirty2` INT NULL,
  `TotalExcellenceRate3` DOUBLE NULL, `TotalPassRate3` DOUBLE NULL, `TotalAvg3` DOUBLE NULL, `TotalTop3` DECIMAL(5,1) NULL, `TotalSNumber3` INT NULL,
  `Total90percent3` INT NULL, `Total80percent3` INT NULL, `Total70percent3` INT NULL, `Total60percent3` INT NULL, `Total50percent3` INT NULL, `Total40percent3` INT NULL, `Totalunder40percent3` INT NULL,
  `TotalNinety3` INT NULL, `TotalEighty3` INT NULL, `TotalSeventy3` INT NULL, `TotalSixty3` INT NULL, `TotalFifty3` INT NULL, `TotalForty3` INT NULL, `TotalThirty3` INT NULL,
  `TotalExcellenceRate4` DOUBLE NULL, `TotalPassRate4` DOUBLE NULL, `TotalAvg4` DOUBLE NULL, `TotalTop4` DECIMAL(5,1) NULL, `TotalSNumber4` INT NULL,
  `Total90percent4` INT NULL, `Total80percent4` INT NULL, `Total70percent4` INT NULL, `Total60percent4` INT NULL, `Total50percent4` INT NULL, `Total40percent4` INT NULL, `Totalunder40percent4` INT NULL,
  `TotalNinety4` INT NULL, `TotalEighty4` INT NULL, `TotalSeventy4` INT NULL, `TotalSixty4` INT NULL, `TotalFifty4` INT NULL, `TotalForty4` INT NULL, `TotalThirty4` INT NULL,
  `TotalExcellenceRate5` DOUBLE NULL, `TotalPassRate5` DOUBLE NULL, `TotalAvg5` DOUBLE NULL, `TotalTop5` DECIMAL(5,1) NULL, `TotalSNumber5` INT NULL,
  `Total90percent5` INT NULL, `Total80percent5` INT NULL, `Total70percent5` INT NULL, `Total60percent5` INT NULL, `Total50percent5` INT NULL, `Total40percent5` INT NULL, `Totalunder40percent5` INT NULL,
  `TotalNinety5` INT NULL, `TotalEighty5` INT NULL, `TotalSeventy5` INT NULL, `TotalSixty5` INT NULL, `TotalFifty5` INT NULL, `TotalForty5` INT NULL, `TotalThirty5` INT NULL,
  `TotalExcellenceRate6` DOUBLE NULL, `TotalPassRate6` DOUBLE NULL, `TotalAvg6` DOUBLE NULL, `TotalTop6` DECIMAL(5,1) NULL, `TotalSNumber6` INT NULL,
  `Total90percent6` INT NULL, `Total80percent6` INT NULL, `Total70percent6` INT NULL, `Total60percent6` INT NULL, `Total50percent6` INT NULL, `Total40percent6` INT NULL, `Totalunder40percent6` INT NULL,
  `TotalNinety6` INT NULL, `TotalEighty6` INT NULL, `TotalSeventy6` INT NULL, `TotalSixty6` INT NULL, `TotalFifty6` INT NULL, `TotalForty6` INT NULL, `TotalThirty6` INT NULL,
  `TotalExcellenceRate7` DOUBLE NULL, `TotalPassRate7` DOUBLE NULL, `TotalAvg7` DOUBLE NULL, `TotalTop7` DECIMAL(5,1) NULL, `TotalSNumber7` INT NULL,
  `Total90percent7` INT NULL, `Total80percent7` INT NULL, `Total70percent7` INT NULL, `Total60percent7` INT NULL, `Total50percent7` INT NULL, `Total40percent7` INT NULL, `Totalunder40percent7` INT NULL,
  `TotalNinety7` INT NULL, `TotalEighty7` INT NULL, `TotalSeventy7` INT NULL, `TotalSixty7` INT NULL, `TotalFifty7` INT NULL, `TotalForty7` INT NULL, `TotalThirty7` INT NULL,
  `TotalExcellenceRate8` DOUBLE NULL, `TotalPassRate8` DOUBLE NULL, `TotalAvg8` DOUBLE NULL, `TotalTop8` DECIMAL(5,1) NULL, `TotalSNumber8` INT NULL,
  `Total90percent8` INT NULL, `Total80percent8` INT NULL, `Total70percent8` INT NULL, `Total60percent8` INT NULL, `Total50percent8` INT NULL, `Total40percent8` INT NULL, `Totalunder40percent8` INT NULL,
  `TotalNinety8` INT NULL, `TotalEighty8` INT NULL, `TotalSeventy8` INT NULL, `TotalSixty8` INT NULL, `TotalFifty8` INT NULL, `TotalForty8` INT NULL, `TotalThirty8` INT NULL,
  `TotalExcellenceRate9` DOUBLE NULL, `TotalPassRate9` DOUBLE NULL, `TotalAvg9` DOUBLE NULL, `TotalTop9` DECIMAL(5,1) NULL, `TotalSNumber9` INT NULL,
  `Total90percent9` INT NULL, `Total80percent9` INT NULL, `Total70percent9` INT NULL, `Total60percent9` INT NULL, `Total50percent9` INT NULL, `Total40percent9` INT NULL, `Totalunder40percent9` INT NULL,
  `TotalNinety9` INT NULL, `TotalEighty9` INT NULL, `TotalSeventy9` INT NULL, `TotalSixty9` INT NULL, `TotalFifty9` INT NULL, `TotalForty9` INT NULL, `TotalThirty9` INT NULL,
  `TotalExcellenceRate10` DOUBLE NULL, `TotalPassRate10` DOUBLE NULL, `TotalAvg10` DOUBLE NULL, `TotalTop10` DECIMAL(5,1) NULL, `TotalSNumber10` INT NULL,
  `Total90percent10` INT NULL, `Total80percent10` INT NULL, `Total70percent10` INT NULL, `Total60percent10` INT NULL, `Total50percent10` INT NULL, `Total40percent10` INT NULL, `Totalunder40percent10` INT NULL,
  `TotalNinety10` INT NULL, `TotalEighty10` INT NULL, `TotalSeventy10` INT NULL, `TotalSixty10` INT NULL, `TotalFifty10` INT NULL, `TotalForty10` INT NULL, `TotalThirty10` INT NULL,
  PRIMARY KEY (`ID`),
  KEY `class` (`class`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- Report-card settings. Row 1 carries the school's text (info) and, like
-- every row, the print subjects (subjects "Subject<n>" joined by '|',
-- Csubjects their captions joined by spaces) and whether the grade position
-- is printed (gradeplace 是/否). Every other row belongs to one class: its
-- tutor's text (otherinfo), when it was first saved (time), whether it passed
-- the audit (print 'yes', and a new row is not audited) and the card layout
-- (type 横向/纵向). One row per class.
CREATE TABLE `成绩单信息` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `class` VARCHAR(40) NOT NULL DEFAULT '',
  `info` VARCHAR(255) NOT NULL DEFAULT '',
  `otherinfo` VARCHAR(255) NOT NULL DEFAULT '',
  `time` VARCHAR(40) NOT NULL DEFAULT '',
  `print` VARCHAR(3) NOT NULL DEFAULT 'no',
  `type` VARCHAR(10) NOT NULL DEFAULT '',
  `subjects` VARCHAR(255) NOT NULL DEFAULT '',
  `Csubjects` VARCHAR(500) NOT NULL DEFAULT '',
  `gradeplace` VARCHAR(2) NOT NULL DEFAULT '否',
  PRIMARY KEY (`id`),
  UNIQUE KEY `class` (`class`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

INSERT INTO `成绩单信息` (`id`, `class`, `info`) VALUES (1, '', '');

-- The comment library: phrases (Sort 分类1..分类7, Content at most 100 bytes)
-- and samples (Sort 优等生评语范例, 中等生评语范例 or 后进生评语范例, text in
-- Sample) of the 小学评语库 and the 中学评语库 (Type). ID may be given by the
-- writer or left to the server.
CREATE TABLE `评语表` (
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Type` VARCHAR(20) NOT NULL DEFAULT '',
  `Sort` VARCHAR(20) NOT NULL DEFAULT '',
  `Content` VARCHAR(100) NOT NULL DEFAULT '',
  `Sample` VARCHAR(1000) NOT NULL DEFAULT '',
  PRIMARY KEY (`ID`),
  KEY `TypeSort` (`Type`, `Sort`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The register of backup copies in the database `backup` (and of wage-table
-- month folders). Each row has the backup day's date text in time and one
-- copy name in exactly one of students, teachers, managers, OtherTables or
-- wdb (a folder year_month). The other four stay NULL, because the
-- restore-point lists pick rows with "<column> is not null". A copy name is
-- registered once.
CREATE TABLE `backup` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `time` VARCHAR(20) NOT NULL DEFAULT '',
  `students` VARCHAR(80) NULL DEFAULT NULL,
  `teachers` VARCHAR(80) NULL DEFAULT NULL,
  `managers` VARCHAR(80) NULL DEFAULT NULL,
  `OtherTables` VARCHAR(80) NULL DEFAULT NULL,
  `wdb` VARCHAR(20) NULL DEFAULT NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `students` (`students`),
  UNIQUE KEY `teachers` (`teachers`),
  UNIQUE KEY `managers` (`managers`),
  UNIQUE KEY `OtherTables` (`OtherTables`),
  UNIQUE KEY `wdb` (`wdb`),
  KEY `time` (`time`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The register of saved class divisions: one row per saved division table.
CREATE TABLE `分班表记录` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(100) NOT NULL,
  `time` VARCHAR(40) NOT NULL DEFAULT '',
  `accordingly` VARCHAR(64) NOT NULL DEFAULT '',
  `accordingly2` VARCHAR(64) NOT NULL DEFAULT '',
  `sex` VARCHAR(64) NOT NULL DEFAULT '',
  `male` VARCHAR(40) NOT NULL DEFAULT '',
  `female` VARCHAR(40) NOT NULL DEFAULT '',
  `insertornot` VARCHAR(10) NOT NULL DEFAULT '',
  `studentname` VARCHAR(10) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`),
  UNIQUE KEY `name` (`name`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;

-- The address books: the school's contacts (Higher='否') and those of the
-- education bureau (any other value). The listing maps its ten captions to the
-- first ten columns by position, so their order is fixed.
CREATE TABLE `通讯录` (
  `Name` VARCHAR(40) NOT NULL DEFAULT '',
  `Position` VARCHAR(50) NOT NULL DEFAULT '',
  `OfficeTel` VARCHAR(30) NOT NULL DEFAULT '',
  `HomeTel` VARCHAR(30) NOT NULL DEFAULT '',
  `XiaoLinTong` VARCHAR(30) NOT NULL DEFAULT '',
  `Mobile` VARCHAR(30) NOT NULL DEFAULT '',
  `ShortTel` VARCHAR(20) NOT NULL DEFAULT '',
  `WorkPlace` VARCHAR(100) NOT NULL DEFAULT '',
  `Email` VARCHAR(100) NOT NULL DEFAULT '',
  `OtherInfo` VARCHAR(255) NOT NULL DEFAULT '',
  `ID` INT NOT NULL AUTO_INCREMENT,
  `Higher` VARCHAR(10) NOT NULL DEFAULT '否',
  PRIMARY KEY (`ID`),
  KEY `Name` (`Name`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk;
